#pragma once
// A race's result for other tools, beside its pages: result.csv and result.json (UTF-8).
// The rows are the ranked rows of the result page, in the same order. Fields (docs/web.md):
//
//   position     rank by speed; equal speeds share a position
//   loftNo       member's loft number        member     member's name
//   ringNo       the stored ring number      pigeon     country, year, letters, number
//   arrival      arrival text "yyyy/MM/dd HH:mm:ss[.zzz]"
//   flyingTime   "h:m:s" as stored           distance   whole small units (m or yds), empty/null when none
//   speed        small units per minute, three decimals
//
// The JSON object also describes the race and its read-out state.
//
// A combined list (the race ranked with other clubs') is written beside them as
// combined.csv and combined.json: one row per clocked pigeon of every club, in the order of
// combined.html, with the fields
//
//   position     rank by speed over all clubs; equal speeds share a position
//   club         the club's name             loftNo, member, ringNo, pigeon   as above
//   flyingTime   "h:m:s" as stored           distance   whole small units (m or yds)
//   speed        small units per minute, three decimals
//
// and the JSON object also names the race, the clubs and the distance method.

#include "combined_result.h"
#include "site_data.h"

#include <QByteArray>
#include <QDateTime>

namespace club::web {

QByteArray resultCsv(const RaceResultData& data);
QByteArray resultJson(const RaceResultData& data, int mode, const QDateTime& made);

QByteArray combinedCsv(const federation::CombinedResult& result);
QByteArray combinedJson(const federation::CombinedResult& result, const QDateTime& made);

}  // namespace club::web
