#pragma once
// The race named on the command line (--race): a race code ("1A2B0819") or the clock
// pages' race-code text ("1A2B / 0819"). No widgets, so it can be tried with any text.

#include <QString>

namespace club::reports {

// The longest race code the club database stores.
constexpr int kMaxRaceCodeLength = 8;

// The race code named by text, or false with a one-sentence reason in *error: an empty
// text, a control character, more than one "/", an empty side of the "/", or a code
// longer than kMaxRaceCodeLength characters.
bool parseRaceOption(const QString& text, QString* code, QString* error);

}  // namespace club::reports
