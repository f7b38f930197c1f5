// The clock panel on the real page: the list, AddNew, Save with its two refusals, Delete,
// and Discover against the emulated race clock on a pseudo-terminal.
#include "member_page_fixture.h"

#include "device_modules.h"
#include "devsim/emulator.h"
#include "port_finding.h"

#include <stdexcept>

// Every test starts with lofts 012 North and 013 South. The member grid lists lofts by number, so
// 012 is row 0.
class ClockPanelTest : public MemberPageTest {
protected:
    void SetUp() override
    {
        MemberPageTest::SetUp();
        addLoft("012", "North");
        addLoft("013", "South");
    }
    void TearDown() override
    {
        MemberPageTest::TearDown();
        // The clock port override is cleared here, after the page fixture's teardown, so a path
        // pointing at a finished emulator does not carry over into later tests.
        clockops::SetPortOverride(clockops::ModuleKind::Clock, QString());
    }
    // This opens the page, makes loft 012 current and switches to its clock list through the
    // member action menu. Every clock-button step needs it first.
    void openClocks()
    {
        open();
        selectRow("dbgrdMem", 0);
        choose("rgMem", "Member Clocks");
    }
    // The button rests while the clock is asked and a moment after, while the port settles.
    void discover()
    {
        QAbstractButton* button = find<QAbstractButton>("btnDiscover");
        // The first wait covers the settle pause left by a previous discover. The second wait, of
        // up to ten seconds, covers the clock being asked.
        ASSERT_TRUE(QTest::qWaitFor([button] { return button->isEnabled(); }, 2000));
        button->click();
        ASSERT_TRUE(QTest::qWaitFor([button] { return button->isEnabled(); }, 10000));
    }
    // This runs a control verb inside the emulator's with_device and returns the device's reply.
    // An unknown verb throws, so a misspelled setup fails the test instead of running on the
    // device's defaults.
    static std::string control(devsim::Emulator& emu, const std::string& verb, const std::vector<std::string>& args)
    {
        return emu.with_device([&](devsim::Device& d, devsim::LinkState&) {
            std::string reply;
            if (!d.control(verb, args, reply))
                throw std::runtime_error("unknown verb " + verb);
            return reply;
        });
    }
};

TEST_F(ClockPanelTest, ListSaveAndDelete)
{
    // One clock with a synch date and status, so the list's date column shows the yyyy/MM/dd
    // hh:mm:ss form.
    club.dm().insertRow("LCX_LoftClocks", {{"LoftNo", "012"}, {"ClockID", "1234ABCD"},
                                           {"LastSynchDate", QDateTime(QDate(2026, 5, 2), QTime(9, 0, 5))},
                                           {"SynchStat", 1}});
    openClocks();
    EXPECT_TRUE(visible("pnlClockList"));
    EXPECT_FALSE(visible("pnlMem"));
    EXPECT_FALSE(visible("pnlClockNew"));
    EXPECT_EQ(text("lblClockListTitle"), "North's Clock List");
    EXPECT_EQ(text("lblClockListSum"), "Number of clocks 1");
    EXPECT_EQ(cell("dbgrdClockList", 0, 1), "2026/05/02 09:00:05");
    EXPECT_EQ(cell("dbgrdClockList", 0, 2), "1");
    // The column title is compared with its trailing space.
    EXPECT_EQ(grid("dbgrdClockList")->model()->headerData(1, Qt::Horizontal).toString(), "Date last synchronized ");

    click("btnClockAddNew");
    EXPECT_TRUE(visible("pnlClockNew"));
    type("edtClockNo", "1234ABCD");
    type("edtMemName", "North");
    // 1234ABCD is already on 012, so Save refuses it as a duplicate and closes the new-clock
    // panel.
    click("btnClockSave");
    EXPECT_EQ(club.prompter().messages(), QStringList{"012's Clock serial number 1234ABCD duplicate !"});
    EXPECT_FALSE(visible("pnlClockNew"));

    click("btnClockAddNew");
    EXPECT_EQ(find<QLineEdit>("edtClockNo")->text(), "1234ABCD");  // the box keeps its contents
    type("edtClockNo", "77");
    type("edtMemName", "Nobody");
    click("btnClockSave");
    // Unlike the duplicate refusal, an unknown member keeps the panel open so the entry can be
    // corrected.
    EXPECT_EQ(club.prompter().messages().last(), "Nobody not find in Member data !");
    EXPECT_TRUE(visible("pnlClockNew"));

    type("edtMemName", "South");  // another member's name passes; the clock goes to 012
    click("btnClockSave");
    EXPECT_FALSE(visible("pnlClockNew"));
    EXPECT_EQ(text("lblClockListSum"), "Number of clocks 2");
    EXPECT_EQ(count("SELECT COUNT(*) FROM LCX_LoftClocks WHERE LoftNo='012' AND ClockID='77'"), 1);

    selectRow("dbgrdClockList", 0);
    // The first Delete is answered No, which leaves both clocks. The two Yes answers that follow
    // remove both. TearDown fails the test if any scripted answer is left unused.
    club.prompter().answerNo();
    choose("rgClockList", "Delete");
    EXPECT_EQ(text("lblClockListSum"), "Number of clocks 2");
    club.prompter().answerYes().answerYes();
    choose("rgClockList", "Delete");
    choose("rgClockList", "Delete");
    EXPECT_EQ(text("lblClockListSum"), "Number of clocks 0");
    EXPECT_EQ(club.prompter().questions().last(), "This will delete the data ?");
}

TEST_F(ClockPanelTest, DiscoverReadsTheClockOnThePort)
{
    // The club's SysID 123 matches the identity given to the emulator, so the clock accepts this
    // club.
    ASSERT_TRUE(writeIniValue(club.paths().iniFile(), "Parameter", "SysID", "123"));
    auto clock = devsim::Emulator::start("raceclock");
    control(*clock, "identity", {"123"});
    control(*clock, "devno", {"4C380001"});
    // The clock module is pointed at the emulator's pseudo-terminal instead of a real serial port.
    clockops::SetPortOverride(clockops::ModuleKind::Clock, QString::fromStdString(clock->path()));
    openClocks();
    click("btnClockAddNew");
    discover();
    // The test expects no prompt at all. On failure, the last prompt shown is printed.
    EXPECT_TRUE(club.prompter().shown().isEmpty()) << club.prompter().last().toStdString();
    EXPECT_EQ(find<QLineEdit>("edtClockNo")->text(), "4C380001");
    // Discover fills in the current loft's name along with the serial number read from the clock.
    EXPECT_EQ(find<QLineEdit>("edtMemName")->text(), "North");
    click("btnClockSave");
    EXPECT_EQ(count("SELECT COUNT(*) FROM LCX_LoftClocks WHERE LoftNo='012' AND ClockID='4C380001'"), 1);

    // The port is free again afterwards: another module opens it.
    TPigModuV6 after;
    // The test takes a nonzero PortHandle on a freshly made module as proof that the module could
    // open the port.
    EXPECT_NE(after.PortHandle, 0);
}

TEST_F(ClockPanelTest, DiscoverRefusedSilentBusyOrMissing)
{
    ASSERT_TRUE(writeIniValue(club.paths().iniFile(), "Parameter", "SysID", "999"));
    auto clock = devsim::Emulator::start("raceclock");
    control(*clock, "identity", {"123"});  // set up for another club: the identity is refused
    clockops::SetPortOverride(clockops::ModuleKind::Clock, QString::fromStdString(clock->path()));
    openClocks();
    click("btnClockAddNew");
    type("edtClockNo", "typed");
    discover();
    ASSERT_EQ(club.prompter().messages().size(), 1);
    // Only the message's first line is compared. Its remainder must contain the quoted System ID
    // label.
    EXPECT_EQ(club.prompter().messages()[0].section('\n', 0, 0), "the clock refused this club");
    EXPECT_TRUE(club.prompter().messages()[0].contains("\"System ID :\""));
    // A refused discover leaves the serial number the user typed untouched.
    EXPECT_EQ(find<QLineEdit>("edtClockNo")->text(), "typed");

    // A clock that says nothing: the message names the port.
    club.prompter().clear();
    // This arms the emulator to stay silent.
    clock->arm({devsim::Fault::NoAnswer, -1, -1});
    discover();
    ASSERT_EQ(club.prompter().messages().size(), 1);
    EXPECT_EQ(club.prompter().messages()[0].section('\n', 0, 0), "no clock answering on " + QString::fromStdString(clock->path()));
    EXPECT_EQ(find<QLineEdit>("edtClockNo")->text(), "typed");
    // Faults and prompts are cleared so the next case counts only its own message.
    clock->clear_faults();
    club.prompter().clear();

    // A module of the clock-operation window still holds the port.
    {
        // holder keeps the port open until the closing brace, so discover finds it busy.
        TPigModuV6 holder;
        ASSERT_NE(holder.PortHandle, 0);
        discover();
        EXPECT_EQ(club.prompter().messages(),
                  QStringList{"Com Port not be actived , Pls Connect Rs232 Cable and restart !"});
    }
    club.prompter().clear();
    // A path that does not exist gets the same message as a busy port.
    clockops::SetPortOverride(clockops::ModuleKind::Clock, club.root() + "/no-such-port");
    discover();
    EXPECT_EQ(club.prompter().messages(),
              QStringList{"Com Port not be actived , Pls Connect Rs232 Cable and restart !"});
    EXPECT_EQ(find<QLineEdit>("edtClockNo")->text(), "typed");
    // The new-clock panel stays open through every failed discover.
    EXPECT_TRUE(visible("pnlClockNew"));
}
