#include "column_convert.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

using T = ColumnType;

// What each engine hands back for a column, and what must be bound for the other one.
TEST(ColumnConvert, ValuesFromEitherEngineFitTheColumnType)
{
    struct Case {
        T type;
        QVariant in;
        QVariant want;
    };
    const QDateTime noon(QDate(2026, 5, 9), QTime(12, 30, 15, 250));
    const Case cases[] = {
        // SQLite returns yes/no as 1/0 (Access wrote -1 for yes); PostgreSQL as bool.
        {T::Boolean, qlonglong(1), true},
        {T::Boolean, qlonglong(0), false},
        {T::Boolean, qlonglong(-1), true},
        {T::Boolean, QString("1"), true},
        {T::Boolean, QString("true"), true},
        {T::Boolean, QString("f"), false},
        {T::Boolean, false, false},
        // Date-times: SQLite text in either spelling, PostgreSQL QDateTime.
        {T::DateTime, QString("2026-05-09T12:30:15.250"), noon},
        {T::DateTime, QString("2026-05-09 12:30:15.250"), noon},
        {T::DateTime, noon, noon},
        {T::DateTime, QString("2026-05-09"), QDateTime(QDate(2026, 5, 9), QTime(0, 0))},
        // Numbers kept in text, or whole numbers written as 12.0.
        {T::Integer, QString("1234"), qlonglong(1234)},
        {T::Small, 12.0, qlonglong(12)},
        {T::Float, QString("1234.5678"), 1234.5678},
        {T::Float, qlonglong(7), 7.0},
        {T::Text, qlonglong(1001), QString("1001")},
        {T::Memo, QString("two\nlines"), QString("two\nlines")},
    };
    for (const Case& c : cases) {
        QVariant out;
        QString error;
        ASSERT_TRUE(convertForColumn(c.type, c.in, &out, &error)) << c.in.toString().toStdString() << " " << error.toStdString();
        EXPECT_EQ(out, c.want) << c.in.toString().toStdString();
        EXPECT_EQ(out.metaType(), c.want.metaType()) << c.in.toString().toStdString();
    }
}

TEST(ColumnConvert, NullsAndBlanksStayNullButTextKeepsItsBlanks)
{
    for (T type : {T::Boolean, T::DateTime, T::Integer, T::Small, T::Float}) {
        for (const QVariant& in : {QVariant(), QVariant(QString("")), QVariant(QString("  "))}) {
            QVariant out;
            QString error;
            ASSERT_TRUE(convertForColumn(type, in, &out, &error));
            EXPECT_TRUE(out.isNull());
        }
    }
    QVariant out;
    QString error;
    ASSERT_TRUE(convertForColumn(T::Text, QString(" "), &out, &error));
    EXPECT_EQ(out, QString(" "));
    ASSERT_TRUE(convertForColumn(T::Text, QVariant(), &out, &error));
    EXPECT_TRUE(out.isNull());
}

TEST(ColumnConvert, ValuesThatDoNotFitAreRefusedWithTheReason)
{
    const std::pair<T, QVariant> bad[] = {
        {T::Boolean, QString("maybe")},
        {T::DateTime, QString("next Tuesday")},
        {T::Integer, QString("12a")},
        {T::Small, 1.5},
        {T::Float, QString("fast")},
    };
    for (const auto& [type, in] : bad) {
        QVariant out;
        QString error;
        EXPECT_FALSE(convertForColumn(type, in, &out, &error)) << in.toString().toStdString();
        EXPECT_TRUE(error.contains(in.toString())) << error.toStdString();
    }
}

// Equal values read from different engines give the same checksum text.
TEST(ColumnConvert, CanonicalTextIsTheSameForBothEnginesForms)
{
    const QDateTime t(QDate(2026, 5, 9), QTime(6, 0));
    EXPECT_EQ(canonicalText(T::Boolean, qlonglong(1)), canonicalText(T::Boolean, true));
    EXPECT_EQ(canonicalText(T::DateTime, QString("2026-05-09T06:00:00.000")), canonicalText(T::DateTime, t));
    EXPECT_EQ(canonicalText(T::Float, QString("0.1")), canonicalText(T::Float, 0.1));
    EXPECT_EQ(canonicalText(T::Integer, QString("7")), canonicalText(T::Integer, qlonglong(7)));
    EXPECT_NE(canonicalText(T::Text, QVariant()), canonicalText(T::Text, QString("")));
    EXPECT_NE(canonicalText(T::Boolean, QVariant()), canonicalText(T::Boolean, false));
}

// Copies pass date-times already in the stored form through as they are; anything else
// goes the long way (and is refused there when it is no date).
TEST(ColumnConvert, StoredDateTimeTextIsRecognisedOnlyWhenValid)
{
    const struct {
        QVariant value;
        bool stored;
    } cases[] = {
        {QString("2026-05-09T06:00:00.000"), true},
        {QString("2024-02-29T23:59:59.999"), true},
        {QString("2026-02-29T06:00:00.000"), false},   // no such day
        {QString("2026-05-09T24:00:00.000"), false},
        {QString("2026-05-09 06:00:00.000"), false},   // another form
        {QString("2026-05-09T06:00:00"), false},
        {QString("2026-05-09T06:00:0x.000"), false},
        {QDateTime(QDate(2026, 5, 9), QTime(6, 0)), false},
        {QVariant(), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isStoredDateTimeText(c.value), c.stored) << c.value.toString().toStdString();
        if (c.stored) {
            EXPECT_EQ(canonicalText(T::DateTime, c.value), c.value.toString());
        }
    }
    // No such day: counted as the unconvertible text it is, not as a date.
    EXPECT_TRUE(canonicalText(T::DateTime, QString("2026-02-29T06:00:00.000")).startsWith(QChar(2)));
}

} // namespace
