#pragma once

#include <QList>
#include <QString>

#include <optional>

class TdmLCXS;

// The club's options beyond LCX_ClubData (table LCX_ClubOption, one row per option set).
// An option without a row has its default.
namespace clubopt {

struct ClubOptionRow {
    QString name;
    QString value;
};

// Option names and values.
inline const char* const kDistanceMethod = "DistanceMethod";   // "WGS84" or absent
inline const char* const kDistanceWgs84 = "WGS84";
inline const char* const kLockOnOfficial = "LockOnOfficial";   // "1" or absent
inline const char* const kLockOnPublish = "LockOnPublish";     // "1" or absent

// The distance method: true when the club measures on the WGS84 ellipsoid.
bool clubDistanceOnEllipsoid(TdmLCXS& dm);
void setClubDistanceOnEllipsoid(TdmLCXS& dm, bool ellipsoid);

// Lock a race's results when they are printed as official.
bool lockOnOfficial(TdmLCXS& dm);
void setLockOnOfficial(TdmLCXS& dm, bool on);

// Lock a race's results when they are published on the web (the club's site or a
// combined list).
bool lockOnPublish(TdmLCXS& dm);
void setLockOnPublish(TdmLCXS& dm, bool on);

// Every option set, by name.
QList<ClubOptionRow> selectClubOptions(TdmLCXS& dm);
// The value, nullopt when the option is not set (or the club has no option table yet).
std::optional<QString> readClubOption(TdmLCXS& dm, const QString& name);
// Sets the option; an empty value removes it (back to its default).
void writeClubOption(TdmLCXS& dm, const QString& name, const QString& value);

}  // namespace clubopt
