// Combined results of three clubs flying the same race: ranked together by the clubs'
// positions rule (ties across clubs share a position), and each refusal.
#include "club_options.h"
#include "combine_workflow.h"
#include "combined_export.h"
#include "db_error.h"
#include "dm_lcxs.h"
#include "federation_schema.h"
#include "raw_sql.h"
#include "temp_club.h"
#include "xlsx_reader.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace club;
using namespace club::federation;

namespace {

// Race day. The race code is LiberCode plus MMdd: ORL1 + 0613 = ORL10613.
const QDate kDay(2026, 6, 13);

// A small club flying Orleans on kDay at 07:30: one loft, its pigeons with their speeds
// (0 = marked but not arrived).
struct Bird {
    const char* number;
    // Zero means marked but not arrived; such a bird still counts as sent but gets no BackTime,
    // distance or flight time.
    double speed;
    int dist;
    const char* flyTime;
};
// Writes one club, one loft, one race from Orleans and one pigeon with one race entry per bird.
// Mode 0 is the metres setting that the "unit" refusal case changes to 1 (yards).
void fillClub(TdmLCXS& dm, const QString& id, const QString& name, const QString& loftNo, const QString& loftName,
              const QList<Bird>& birds) {
    dm.insertRow("LCX_ClubData", {{"ClubID", id}, {"ClubName", name}, {"AssociationCode", "A1"}, {"Mode", 0}});
    dm.insertRow("LCX_LoftData", {{"LoftNo", loftNo}, {"LoftName", loftName}});
    // The liberation time, site name and coordinates must agree across the clubs; the refusal
    // cases change each one in turn.
    dm.insertRow("LCX_RaceData", {{"ClubID", id}, {"LiberCode", "ORL1"}, {"LiberSite", "Orleans"},
                                  {"LiberDate", kDay}, {"LiberTime", QTime(7, 30)}, {"LiberLon", "E001'54:30"},
                                  {"LiberLat", "N047'54:10"}, {"RaceCode", "ORL10613"}});
    for (const Bird& b : birds) {
        // The ring is BE2025 followed by the bird's number, e.g. BE20250001; the combined pigeon
        // column instead shows the parts: BE 2025 A 0001.
        const QString ring = QStringLiteral("BE2025%1").arg(b.number);
        dm.insertRow("LCX_PigData", {{"LoftNo", loftNo}, {"PRingNo", ring}, {"RCountry", "BE"}, {"RYear", "2025"},
                                     {"RRegLetter", "A"}, {"RRegNumber", b.number}});
        QVariantMap e{{"ClubID", id}, {"LiberCode", "ORL1"}, {"LiberDate", kDay}, {"PRingNo", ring}};
        if (b.speed > 0) {
            e.insert("BackTime", "2026/06/13 13:00:00");
            e.insert("FlySpeed", b.speed);
            e.insert("Dist", b.dist);
            e.insert("FlyTime", b.flyTime);
        }
        dm.insertRow("LCX_PigRaceData", e);
    }
}

class Combine : public ::testing::TestWithParam<DbEngine> {
protected:
    void SetUp() override {
        // Skipping from SetUp leaves the PostgreSQL instance reported as skipped rather than
        // failed when no server is configured.
        if (GetParam() == DbEngine::PostgreSQL && !TempClub::postgresAvailable())
            GTEST_SKIP() << "CLUB_TEST_PG is not set (scripts/pg-server.sh start)";
        // The home club on SQLite; the third club on the engine under test.
        alpha_ = std::make_unique<TempClub>(DbEngine::SQLite);
        beta_ = std::make_unique<TempClub>(DbEngine::SQLite);
        gamma_ = std::make_unique<TempClub>(GetParam());
        for (TempClub* c : {alpha_.get(), beta_.get(), gamma_.get()}) ASSERT_TRUE(c->ok()) << c->error().toStdString();
        fillClub(alpha_->dm(), "ALP", "Alpha", "A01", "Anna",
                 {{"0001", 1250.5, 400100, "5:19:55"}, {"0002", 1100.0, 400200, "6:3:49"}, {"0003", 0, 0, ""}});
        fillClub(beta_->dm(), "BET", "Beta", "B01", "Bert", {{"0101", 1250.5, 410300, "5:28:6"}, {"0102", 1300.0, 420000, "5:23:5"}});
        fillClub(gamma_->dm(), "GAM", "Gamma", "C01", "Cora", {{"0201", 1100.0, 395000, "5:59:5"}, {"0202", 900.25, 380000, "7:2:6"}});
    }
    CombineOutcome combine() {
        // Alpha is the home club, given by its open database; Beta and Gamma are given only by
        // their folders.
        return CombineWithFolders(alpha_->dm(), alpha_->paths().clubDir,
                                  {beta_->paths().clubDir, gamma_->paths().clubDir}, "ORL1", kDay);
    }
    std::unique_ptr<TempClub> alpha_, beta_, gamma_;
};

TEST_P(Combine, RanksAllClubsTogetherTiesAcrossClubsSharePositions) {
    const CombineOutcome out = combine();
    ASSERT_TRUE(out.ok) << out.error.toStdString();
    // Worked out by hand from the speeds above.
    struct Line {
        int pos;
        const char *club, *member, *pigeon;
        qint64 dist;
        const char* flyTime;
        double speed;
    };
    // Positions are one more than the number of faster birds: 1300 is first, the two 1250.5 share
    // 2, position 3 is skipped, the two 1100 share 4, and 900.25 is 6. Within a tie Alpha comes
    // before Beta and Gamma.
    const Line expected[] = {
        {1, "Beta", "Bert", "BE 2025 A 0102", 420000, "5:23:5", 1300.0},
        {2, "Alpha", "Anna", "BE 2025 A 0001", 400100, "5:19:55", 1250.5},
        {2, "Beta", "Bert", "BE 2025 A 0101", 410300, "5:28:6", 1250.5},
        {4, "Alpha", "Anna", "BE 2025 A 0002", 400200, "6:3:49", 1100.0},
        {4, "Gamma", "Cora", "BE 2025 A 0201", 395000, "5:59:5", 1100.0},
        {6, "Gamma", "Cora", "BE 2025 A 0202", 380000, "7:2:6", 900.25},
    };
    ASSERT_EQ(out.result.rows.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const CombinedRow& r = out.result.rows[int(i)];
        const Line& e = expected[i];
        EXPECT_EQ(r.pos, e.pos) << i;
        EXPECT_EQ(r.club, e.club) << i;
        EXPECT_EQ(r.member, e.member) << i;
        EXPECT_EQ(r.pigeon, e.pigeon) << i;
        EXPECT_EQ(r.dist, e.dist) << i;
        EXPECT_EQ(r.flyTime, e.flyTime) << i;
        EXPECT_DOUBLE_EQ(r.speed, e.speed) << i;
    }
    EXPECT_EQ(out.result.clubs, (QStringList{"Alpha", "Beta", "Gamma"}));
    // Seven birds sent: 3 + 2 + 2, including Alpha's bird 0003 that never arrived.
    EXPECT_EQ(out.result.birdsSent, 7);
    EXPECT_EQ(out.result.raceCode(), "ORL10613");

    // The workbook holds the same table.
    QTemporaryDir dir;
    const QString path = dir.filePath("combined.xlsx");
    QString error;
    ASSERT_TRUE(ExportCombinedResult(path, out.result, &error)) << error.toStdString();
    xlsx::SheetData sheet;
    ASSERT_TRUE(xlsx::readFirstWorksheet(path, &sheet, &error)) << error.toStdString();
    // Eight rows: six birds below two lines, of which row 1 holds the column titles. Data rows
    // start at row 2, and column 5 is the distance while column 7 is the speed.
    ASSERT_EQ(sheet.rowCount(), 8);
    EXPECT_EQ(sheet.text(1, 0), "Pos");
    EXPECT_EQ(sheet.text(3, 0), "2");
    EXPECT_EQ(sheet.text(3, 1), "Alpha");
    EXPECT_EQ(sheet.text(4, 1), "Beta");
    EXPECT_EQ(sheet.text(4, 0), "2");
    EXPECT_EQ(sheet.text(7, 7), "900.25");
    EXPECT_EQ(sheet.text(7, 5), "380000");
}

TEST_P(Combine, RefusesWhatCannotBeRankedTogether) {
    struct Case {
        const char* what;
        std::function<void(TdmLCXS& beta, TdmLCXS& gamma)> change;
        const char* message;
    };
    const Case cases[] = {
        {"race missing", [](TdmLCXS&, TdmLCXS& g) { RawSql::exec(g, "DELETE FROM LCX_RaceData"); },
         "The race ORL10613 is not in the club Gamma"},
        {"liberation time", [](TdmLCXS& b, TdmLCXS&) { RawSql::exec(b, "UPDATE LCX_RaceData SET LiberTime = ?", {QTime(7, 45)}); },
         "liberated at 07:30:00 in the club Alpha but at 07:45:00 in the club Beta"},
        {"liberation point", [](TdmLCXS&, TdmLCXS& g) { RawSql::exec(g, "UPDATE LCX_RaceData SET LiberLat = 'N047''55:10'"); },
         "in the club Gamma: the clubs did not fly from the same liberation site"},
        {"site name", [](TdmLCXS& b, TdmLCXS&) { RawSql::exec(b, "UPDATE LCX_RaceData SET LiberSite = 'Tours'"); },
         "but at Tours (N047'54:10 E001'54:30) in the club Beta"},
        {"ring in two clubs", [](TdmLCXS&, TdmLCXS& g) { RawSql::exec(g, "UPDATE LCX_PigRaceData SET PRingNo = 'BE20250001' WHERE PRingNo = 'BE20250202'"); },
         "The ring BE20250001 is in the results of the club Alpha and of the club Gamma"},
        {"distance method", [](TdmLCXS& b, TdmLCXS&) { clubopt::setClubDistanceOnEllipsoid(b, true); },
         "The club Alpha measures distances by \"club formula\" but the club Beta by \"WGS84 ellipsoid\""},
        {"unit", [](TdmLCXS&, TdmLCXS& g) { RawSql::exec(g, "UPDATE LCX_ClubData SET Mode = 1"); },
         "The club Alpha keeps distances in metres but the club Gamma in yards"},
    };
    for (const Case& c : cases) {
        // SetUp is run again for each case so that every change starts from three unmodified
        // clubs; otherwise the changes of earlier cases would pile up.
        SetUp();
        c.change(beta_->dm(), gamma_->dm());
        const CombineOutcome out = combine();
        EXPECT_FALSE(out.ok) << c.what;
        EXPECT_TRUE(out.error.contains(c.message)) << c.what << ": " << out.error.toStdString();
        EXPECT_TRUE(out.result.rows.isEmpty()) << c.what;
    }
}

TEST_P(Combine, OtherClubsAreOpenedReadOnly) {
    // A club file of an older program, without the option tables, still combines.
    RawSql::exec(gamma_->dm(), "DROP TABLE LCX_ClubOption");
    QString error;
    std::unique_ptr<TdmLCXS> other = OpenClubReadOnly(gamma_->paths().clubDir, &error);
    ASSERT_TRUE(other) << error.toStdString();
    EXPECT_THROW(RawSql::exec(*other, "DELETE FROM LCX_PigRaceData"), DbError);
    EXPECT_FALSE(federationTableExists(*other, "LCX_ClubOption"));   // not created by a reader
    // With no option table the distance method reads as unset instead of being created.
    EXPECT_EQ(clubopt::readClubOption(*other, clubopt::kDistanceMethod), std::nullopt);
    other.reset();
    const CombineOutcome out = combine();
    EXPECT_TRUE(out.ok) << out.error.toStdString();
    // Gamma still holds its two entries after the combine, so other clubs are only read.
    EXPECT_EQ(RawSql::scalar(gamma_->dm(), "SELECT COUNT(*) FROM LCX_PigRaceData").toInt(), 2);

    // A folder that does not exist is refused.
    const CombineOutcome none = CombineWithFolders(alpha_->dm(), alpha_->paths().clubDir,
                                                   {alpha_->root() + "/nowhere"}, "ORL1", kDay);
    EXPECT_TRUE(none.error.contains("is not a club folder")) << none.error.toStdString();
    // The home club's own folder listed again as another club is refused.
    const CombineOutcome self = CombineWithFolders(alpha_->dm(), alpha_->paths().clubDir,
                                                   {alpha_->paths().clubDir}, "ORL1", kDay);
    EXPECT_TRUE(self.error.contains("named twice")) << self.error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, Combine, ::testing::Values(DbEngine::SQLite, DbEngine::PostgreSQL),
                         [](const auto& info) { return std::string(TempClub::engineName(info.param)); });

#ifdef CLUBMGR_PROGRAM
// clubmgr --combine from the command line: the printout, the workbook and a refusal.
TEST(CombineCommand, WritesPdfAndWorkbookOrSaysWhyNot) {
    if (!QFile::exists(CLUBMGR_PROGRAM)) GTEST_SKIP() << "clubmgr is not built";
    TempClub a, b, c;
    fillClub(a.dm(), "ALP", "Alpha", "A01", "Anna", {{"0001", 1250.5, 400100, "5:19:55"}});
    fillClub(b.dm(), "BET", "Beta", "B01", "Bert", {{"0101", 1250.5, 410300, "5:28:6"}});
    fillClub(c.dm(), "GAM", "Gamma", "C01", "Cora", {{"0201", 1300.0, 395000, "5:59:5"}});
    QTemporaryDir out;
    // Runs from the temporary folder, so the relative c.pdf and c.xlsx land there. Returns the
    // exit code and fills errors from standard error.
    auto run = [&](const QStringList& args, QString* errors) {
        QProcess p;
        p.setWorkingDirectory(out.path());
        p.start(CLUBMGR_PROGRAM, QStringList{"--club", a.paths().clubDir} + args);
        EXPECT_TRUE(p.waitForFinished(60000));
        *errors = QString::fromUtf8(p.readAllStandardError());
        return p.exitCode();
    };
    QString errors;
    ASSERT_EQ(run({"--combine", b.paths().clubDir, c.paths().clubDir, "--race", "ORL10613", "--pdf", "c.pdf", "--xlsx",
                   "c.xlsx"},
                  &errors),
              0)
        << errors.toStdString();
    QProcess text;
    text.start("pdftotext", {"-layout", out.filePath("c.pdf"), "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    // simplified() folds the layout's runs of spaces, so each printed line can be matched with
    // single spaces.
    const QString pdf = QString::fromUtf8(text.readAllStandardOutput()).simplified();
    EXPECT_TRUE(pdf.contains("Combined Result for Orleans")) << pdf.toStdString();
    // In this run Gamma's 1300.0 is fastest. The printout shows distance and speed with thousands
    // separators.
    EXPECT_TRUE(pdf.contains("1 Gamma Cora BE 2025 A 0201 395,000 5:59:5 1,300.000")) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains("2 Beta Bert BE 2025 A 0101")) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains("2 Alpha Anna BE 2025 A 0001")) << pdf.toStdString();
    xlsx::SheetData sheet;
    QString error;
    ASSERT_TRUE(xlsx::readFirstWorksheet(out.filePath("c.xlsx"), &sheet, &error)) << error.toStdString();
    // Five rows: two lines above the three birds.
    EXPECT_EQ(sheet.rowCount(), 5);

    RawSql::exec(c.dm(), "UPDATE LCX_RaceData SET LiberTime = ?", {QTime(8, 0)});
    // --combine may be repeated. The liberation-time mismatch gives exit code 1 and leaves no PDF
    // behind.
    EXPECT_EQ(run({"--combine", b.paths().clubDir, "--combine", c.paths().clubDir, "--race", "ORL10613", "--pdf", "d.pdf"},
                  &errors),
              1);
    EXPECT_TRUE(errors.contains("but at 08:00:00 in the club Gamma")) << errors.toStdString();
    EXPECT_FALSE(QFile::exists(out.filePath("d.pdf")));
    // Without --race the command stops with exit code 2.
    EXPECT_EQ(run({"--combine", b.paths().clubDir, "--pdf", "d.pdf"}, &errors), 2);
    EXPECT_TRUE(errors.contains("needs --race")) << errors.toStdString();
}
#endif

}  // namespace
