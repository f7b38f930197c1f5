#pragma once
// "Combine...": the home club's race and the same race of other club folders, ranked
// together, ready to print or export. Used by the Races page and the command line.

#include "combined_result.h"
#include "federation_printouts.h"

#include <QStringList>

namespace club::federation {

// Opens each folder read-only (refusing the home club's own folder and a folder named
// twice) and combines the race. The home club comes first.
CombineOutcome CombineWithFolders(TdmLCXS& home, const QString& homeFolder, const QStringList& otherFolders,
                                  const QString& liberCode, const QDate& liberDate);

// The printout's input, headed with the printing club's address.
reports::CombinedInput CombinedPrintInput(TdmLCXS& home, const CombinedResult& result);

}  // namespace club::federation
