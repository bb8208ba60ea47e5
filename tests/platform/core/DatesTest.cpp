/*
 * Pins down how eight-digit stored dates become shown text and QDate values. FormatStoredDate is
 * compared with FormatShortDate or with literal text, and FromStoredDate with Qt's own parser.
 */
#include "platform/core/Dates.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

TEST(DatesTest, FormatStoredDate)
{
    // Expected texts come from FormatShortDate, so the cases hold under whatever default locale
    // the tests run with.
    const auto shortDate = [](int y, int m, int d) { return platform::FormatShortDate(QDate(y, m, d)); };
    const struct {
        QString stored;
        QString shown;
    } cases[] = {
        {QStringLiteral("20010315"), shortDate(2001, 3, 15)},
        {QStringLiteral("20241225"), shortDate(2024, 12, 25)},
        {QStringLiteral("20241502"), shortDate(2024, 2, 15)},  // year, day, month
        {QStringLiteral("20242512"), QStringLiteral("20242512")},  // 12 is no month of that form
        {QStringLiteral("20241301"), QStringLiteral("20241301")},
        {QStringLiteral(" "), QStringLiteral(" ")},
        {QString(), QString()},
        {QStringLiteral("2001031"), QStringLiteral("2001031")},
        {QStringLiteral("200103150"), QStringLiteral("200103150")},
        {QStringLiteral("2001AB15"), QStringLiteral("2001AB15")},
        {QStringLiteral("20010231"), QStringLiteral("31-%1-2001").arg(QLocale().monthName(2, QLocale::ShortFormat))},
    };
    // Text that is not shown as a date must come back unchanged, blanks included. 20241502 has no
    // month 15 and is shown as 15 February, while 20241301 stays as stored. 20010231 names a day
    // February lacks, so its parts are shown with the month's short name.
    for (const auto& c : cases)
        EXPECT_EQ(platform::FormatStoredDate(c.stored), c.shown) << "'" << c.stored.toStdString() << "'";
    // Four-digit years whatever the locale's own short form.
    EXPECT_TRUE(platform::FormatStoredDate(QStringLiteral("20010315")).contains(QStringLiteral("2001")));
}

// Stored dates read as Qt's "yyyyMMdd" parser reads them, the impossible
// days and padded text included.
TEST(DatesTest, FromStoredDateAgreesWithTheParser)
{
    const QString cases[] = {
        QStringLiteral("20240501"), QStringLiteral("20000229"),
        QStringLiteral("19000229"), QStringLiteral("20240230"),
        QStringLiteral("20241301"), QStringLiteral("20240001"),
        QStringLiteral("20240100"), QStringLiteral("00000101"),
        QStringLiteral("99991231"), QStringLiteral(" 20240501 "),
        QStringLiteral("2024-5-1"), QStringLiteral("2024051"),
        QStringLiteral("2024AB01"), QString(),
    };
    // Two invalid dates compare equal, so a text the parser refuses passes only if FromStoredDate
    // refuses it too.
    for (const QString& stored : cases)
        EXPECT_EQ(platform::FromStoredDate(stored), QDate::fromString(stored.trimmed(), QStringLiteral("yyyyMMdd")))
            << "'" << stored.toStdString() << "'";
    // A literal date, so trailing padding is checked without relying on the parser.
    EXPECT_EQ(platform::FromStoredDate(QStringLiteral("20240501       ")), QDate(2024, 5, 1));
}

}  // namespace
