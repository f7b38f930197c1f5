/*
 * Unit tests for the clockops value helpers, run one case table or assertion group at a time
 * through gtest. They cover system-ID padding and hex output, compact and stored coordinates as
 * signed milliseconds, clock time texts turned into local time, hex parsing, and the strings built
 * for tags, labels, race identifiers and combo boxes. Every time-text test depends on the process
 * time zone, so ZoneGuard sets TZ for a scope and puts the previous value back when it is
 * destroyed.
 */
#include "clock_values.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using namespace clockops;

namespace {

// Sets TZ for one test and restores it afterwards.
class ZoneGuard {
public:
    explicit ZoneGuard(const char *zone)
    {
        // The value is copied into a std::string because later setenv calls may overwrite the
        // storage that getenv's pointer refers to.
        if (const char *old = std::getenv("TZ"))
            old_ = old, hadOld_ = true;
        setenv("TZ", zone, 1);
        // tzset makes the C library's local-time conversions pick up the new TZ; setenv alone does
        // not.
        tzset();
    }
    ~ZoneGuard()
    {
        // hadOld_ tells an unset TZ apart from one set to an empty value, so an unset variable is
        // unset again rather than left empty.
        if (hadOld_)
            setenv("TZ", old_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::string old_;
    bool hadOld_ = false;
};

} // namespace

TEST(SysId, PaddedOrCutToEightCharacters)
{
    // Short IDs are right-padded with '0' characters and long ones are cut to eight, so an empty
    // ID gives eight '0' characters.
    struct Case { const char *sysId, *padded, *hex; } cases[] = {
        {"123", "12300000", "3132333030303030"},
        {"ABCDEFGHIJ", "ABCDEFGH", "4142434445464748"},
        {"", "00000000", "3030303030303030"},
    };
    for (const auto &c : cases) {
        const QByteArray padded = PadSysId(QString::fromLatin1(c.sysId));
        EXPECT_EQ(padded, QByteArray(c.padded)) << c.sysId;
        EXPECT_EQ(BytesToHex(padded, 1, 8), QString::fromLatin1(c.hex)) << c.sysId;
    }
}

TEST(CoordinateToMs, CompactCoordinates)
{
    // East and north are positive, west and south negative, in DDDMMSS form: 120°30'45" is
    // 120*3600000 + 30*60000 + 45*1000 = 433845000. Two trailing digits add milliseconds
    // (E120304512 gives 433845012). An unknown letter or empty text gives 0.
    struct Case { const char *text; int32_t ms; } cases[] = {
        {"E1203045", 433845000}, {"N0515959", 187199000}, {"W0010000", -3600000},
        {"S0000001", -1000},     {"E120304512", 433845012}, {"X1203045", 0}, {"", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CoordinateToMs(QString::fromLatin1(c.text)), c.ms) << c.text;
}

TEST(CoordinateToMs, DamagedDigitsAreAnErrorNotAWrongPosition)
{
    // Non-digits or a too-short text throw, so a damaged value is never read as a real position.
    EXPECT_THROW(CoordinateToMs(QStringLiteral("E12A3045")), ClockOpError);
    EXPECT_THROW(CoordinateToMs(QStringLiteral("E12")), ClockOpError);
}

TEST(CoordinateToMs, StoredLoftCoordinates)
{
    // The stored degree'minute:second.hundredths form is reduced to compact form before
    // conversion, and the hundredths are not kept.
    EXPECT_EQ(ClockCompactCoordinate(QStringLiteral("E120'30:45.67")), QStringLiteral("E1203045"));
    EXPECT_EQ(StoredCoordinateToMs(QStringLiteral("E120'30:45.67")), 433845000); // hundredths dropped
    EXPECT_EQ(StoredCoordinateToMs(QStringLiteral("N051'00:00.99")), 183600000);
    EXPECT_EQ(StoredCoordinateToMs(QStringLiteral(" "    "   '  :  .  ")), 0); // empty mask
    EXPECT_EQ(StoredCoordinateToMs(QString()), 0);
}

TEST(ClockTime, TextIsLocalTimeWithMilliseconds)
{
    ZoneGuard zone("UTC-2"); // two hours east of Greenwich
    EXPECT_EQ(ClockTimeToText(QStringLiteral("0C0715081E2D8700")), QStringLiteral("2012/07/21 10:30:45.135"));
    // 23:30 UTC is already the next day locally.
    EXPECT_EQ(ClockTimeToText(QStringLiteral("0C0715171E000000")).left(10), QStringLiteral("2012/07/22"));
    // Arrival exactly at local midnight still carries its time of day.
    EXPECT_EQ(ClockTimeToText(QStringLiteral("0C0715160000FA00")), QStringLiteral("2012/07/22 00:00:00.250"));
}

TEST(ClockTime, YearByteZeroIsTheZeroDateTime)
{
    // With a zero year byte, only the time of day is kept, on the zero date 1899/12/30.
    EXPECT_EQ(ClockTimeToText(QStringLiteral("0007150800008700")), QStringLiteral("1899/12/30 00:00:00.135"));
}

TEST(ClockTime, ImpossibleDatesRaiseTheConversionError)
{
    try {
        ClockTimeToText(QStringLiteral("0C021E081E2D0000"));
        FAIL() << "no error";
    } catch (const ClockOpError &e) {
        // The message repeats the date and time that were decoded, showing the fields that were
        // read from the clock text.
        EXPECT_EQ(e.text(), QStringLiteral("'2012/02/30 08:30:45' is not a valid date and time"));
    }
    EXPECT_THROW(ClockTimeToText(QStringLiteral("0C07")), ClockOpError);
    EXPECT_THROW(ClockTimeToText(QStringLiteral("ZZ0715081E2D8700")), ClockOpError);
}

// The offset in force at the arrival's own date, to the minute, in zones half an hour off
// the hour and across their daylight-time changes. Expected times worked out by hand.
TEST(ClockTime, ConvertedWithTheZonesOffsetAtThatDate)
{
    // Each expected text comes from the offset in force on that date, so one zone gives different
    // offsets in July and January.
    struct Case { const char *zone, *clock, *local; } cases[] = {
        {"Asia/Kolkata", "180701060000FA00", "2024/07/01 11:30:00.250"},          // +5:30
        {"Asia/Kolkata", "18010F131E00FA00", "2024/01/16 01:00:00.250"},          // +5:30, next day
        {"Australia/Adelaide", "180701060000FA00", "2024/07/01 15:30:00.250"},    // winter +9:30
        {"Australia/Adelaide", "18010F060000FA00", "2024/01/15 16:30:00.250"},    // summer +10:30
        {"America/St_Johns", "180701060000FA00", "2024/07/01 03:30:00.250"},      // summer -2:30
        {"America/St_Johns", "18010F060000FA00", "2024/01/15 02:30:00.250"},      // winter -3:30
        {"Europe/Brussels", "18010F060000FA00", "2024/01/15 07:00:00.250"},       // +1
        {"UTC0", "180701060000FA00", "2024/07/01 06:00:00.250"},
    };
    for (const auto &c : cases) {
        // The guard lives for a single iteration, so each case starts from the previous TZ being
        // restored.
        ZoneGuard zone(c.zone);
        EXPECT_EQ(ClockTimeToText(QString::fromLatin1(c.clock)), QString::fromLatin1(c.local)) << c.zone << " " << c.clock;
    }
}

TEST(HexHelpers, NumbersAndBytes)
{
    EXPECT_EQ(HexToNumber(QStringLiteral("3A")), 58);
    EXPECT_EQ(HexToNumber(QString()), 0);
    EXPECT_EQ(HexToNumber(QStringLiteral("7F")), 127);
    EXPECT_EQ(HexToNumber(QStringLiteral("FFFF")), 0xFFFF);
    // 48 is 3*16 with the lowercase 'a' adding nothing.
    EXPECT_EQ(HexToNumber(QStringLiteral("3a")), 48); // lowercase letters are not digits
    const QByteArray bytes("\x0A\x1B\xFF", 3);
    // The start position is 1-based and the second argument is a count. A count that runs past the
    // end stops at the last byte.
    EXPECT_EQ(BytesToHex(bytes, 1, 3), QStringLiteral("0A1BFF"));
    EXPECT_EQ(BytesToHex(bytes, 2, 2), QStringLiteral("1BFF"));
    EXPECT_EQ(BytesToHex(bytes, 3, 5), QStringLiteral("FF")); // never reads past the bytes
}

TEST(ClockTexts, TagRecordLabelAndRaceIdentifier)
{
    // The number goes in as two hex digits between "0000" and "00": 200 is C8, giving 0000C800.
    EXPECT_EQ(TagRecord(QStringLiteral("A1B2C3D4"), 200), QStringLiteral("A1B2C3D40000C800"));
    EXPECT_EQ(TagRecord(QStringLiteral("0A1B2C3D"), 5), QStringLiteral("0A1B2C3D00000500"));
    EXPECT_EQ(TagRecord(QStringLiteral("0A1B2C3D"), 0x1FF), QStringLiteral("0A1B2C3D00001F00"));

    // Only the last six characters are kept, and shorter numbers are left-padded with zeros.
    EXPECT_EQ(RegistrationLabel(QStringLiteral("1234567")), QStringLiteral("234567"));
    EXPECT_EQ(RegistrationLabel(QStringLiteral("7")), QStringLiteral("000007"));
    EXPECT_EQ(RegistrationLabel(QStringLiteral("123456")), QStringLiteral("123456"));

    // Identifiers shorter than eight characters are right-padded with '0', and longer ones are
    // returned unchanged.
    EXPECT_EQ(RaceIdentifier(QStringLiteral("AB0819")), QStringLiteral("AB081900"));
    EXPECT_EQ(RaceIdentifier(QStringLiteral("AB120819")), QStringLiteral("AB120819"));
    EXPECT_EQ(RaceIdentifier(QStringLiteral("ABCDE0819")), QStringLiteral("ABCDE0819"));
}

TEST(ComboTexts, RaceCodesAndMarkingChoice)
{
    EXPECT_EQ(RaceCodeFromComboText(QStringLiteral("1A2B / 0819")), QStringLiteral("1A2B0819"));
    EXPECT_EQ(RaceCodeFromComboText(QString()), QString());
    EXPECT_EQ(RaceComboText(QStringLiteral("AB12"), QDate(2014, 8, 19)), QStringLiteral("AB12 / 0819"));
    EXPECT_EQ(MarkingRaceComboText(QStringLiteral("AB12"), QDate(2014, 8, 9)), QStringLiteral("AB12  08/09"));
    // The marking combo text is split at its double space into the liber code and the month/day
    // part.
    const MarkingChoice choice = SplitMarkingComboText(QStringLiteral("AB12  08/09"));
    EXPECT_EQ(choice.liberCode, QStringLiteral("AB12"));
    EXPECT_EQ(choice.monthDay, QStringLiteral("08/09"));
    EXPECT_TRUE(SplitMarkingComboText(QString()).liberCode.isEmpty());
}
