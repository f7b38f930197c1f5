/*
 * The Member page stacks four panels in one layout and uses showOnly to keep just one visible,
 * setting the heading to match. Signals from the list panel open the entry form, the ring list or
 * the clock list. The form's saved and loftGone signals reload the list and return to it, while
 * cancel only returns. Each show the program itself makes refreshes the page: ring-code, year and
 * colour sources, the list with its names, hidden action lists, then back to the list.
 */
#include "member_page.h"

#include "clock_panel.h"
#include "club_ini.h"
#include "club_queries.h"
#include "dm_lcxs.h"
#include "loft_form_panel.h"
#include "loft_list_panel.h"
#include "loft_table.h"
#include "pigeon_codes.h"
#include "pigeon_register.h"
#include "prompter.h"
#include "ring_panel.h"

#include <QDate>
#include <QLabel>
#include <QMenu>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace members;

// A function-local static: one sort text shared by every TfrmMember and the grids it builds,
// created on first call and kept for the program's lifetime.
QString& TfrmMember::sortText()
{
    static QString text;
    return text;
}

TfrmMember::TfrmMember(const ClubContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("frmMember"));
    // Each panel keeps its own copy of this context, but every copy's sortText points at the same
    // static string.
    const MemberPageContext shared{context, &sortText()};
    auto* layout = new QVBoxLayout(this);
    lblHeading_ = new QLabel(QStringLiteral("Member"), this);
    lblHeading_->setObjectName(QStringLiteral("lblMember"));
    QFont f = lblHeading_->font();
    // The heading is drawn bold and ten points larger than the label's default font.
    f.setPointSize(f.pointSize() + 10);
    f.setBold(true);
    lblHeading_->setFont(f);
    layout->addWidget(lblHeading_);

    pnlMem_ = new LoftListPanel(shared, this);
    pnlNewMember_ = new LoftFormPanel(shared, this);
    pnlMemRing_ = new RingPanel(shared, this);
    pnlClockList_ = new ClockPanel(shared, this);
    for (QWidget* panel : std::initializer_list<QWidget*>{pnlMem_, pnlNewMember_, pnlMemRing_, pnlClockList_})
        layout->addWidget(panel, 1);
    showOnly(pnlMem_);

    connect(pnlMem_, &LoftListPanel::addNewClicked, this, &TfrmMember::startNewLoft);
    connect(pnlMem_, &LoftListPanel::editRequested, this, &TfrmMember::startEditLoft);
    connect(pnlMem_, &LoftListPanel::ringsRequested, this, [this](const QString& loftNo, const QString& name) {
        showOnly(pnlMemRing_);
        lblHeading_->setText(name + QStringLiteral("'s Ring List"));
        pnlMemRing_->open(loftNo, name);
    });
    // Unlike the ring path, opening the clocks leaves the heading as it was.
    connect(pnlMem_, &LoftListPanel::clocksRequested, this, [this](const QString& loftNo, const QString& name) {
        showOnly(pnlClockList_);
        pnlClockList_->open(loftNo, name);
    });
    // The list is reloaded without refilling the name finder. loftGone reloads too, so a loft
    // deleted elsewhere drops out of the list.
    auto listAgain = [this] {
        pnlMem_->reload(false);
        backToList();
    };
    connect(pnlNewMember_, &LoftFormPanel::saved, this, listAgain);
    connect(pnlNewMember_, &LoftFormPanel::loftGone, this, listAgain);
    connect(pnlNewMember_, &LoftFormPanel::cancelled, this, &TfrmMember::backToList);
}

QString TfrmMember::heading() const
{
    return lblHeading_->text();
}

void TfrmMember::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example when the window is
    // restored. Only shows made by the program refresh, so restoring the window keeps the current
    // panel.
    if (!event->spontaneous())
        refresh();
}

void TfrmMember::refresh()
{
    // Reads the CountryRingCode value from the Parameter section of the club's ini file.
    const QStringList codes =
        parseCountryRingCodes(readIniValue(context_.paths.iniFile(), QStringLiteral("Parameter"),
                                           QStringLiteral("CountryRingCode")));
    ColourTable colours;
    try {
        // A colour read failure is shown and the ring panel gets an empty colour table; the rest
        // of the refresh still runs.
        colours = loadColours(*context_.dm);
    } catch (const DbError& e) {
        context_.prompter->error(e.message());
    }
    pnlMemRing_->setListSources(codes, ringYears(QDate::currentDate().year()), colours);
    pnlMem_->reload(true);
    for (QMenu* list : {pnlMem_->actionList(), pnlMemRing_->actionList(), pnlClockList_->actionList()})
        list->hide();
    backToList();
}

void TfrmMember::showOnly(QWidget* panel)
{
    for (QWidget* p : std::initializer_list<QWidget*>{pnlMem_, pnlNewMember_, pnlMemRing_, pnlClockList_})
        p->setVisible(p == panel);
}

void TfrmMember::backToList()
{
    showOnly(pnlMem_);
    lblHeading_->setText(QStringLiteral("Member"));
}

void TfrmMember::startNewLoft()
{
    QString association;
    try {
        // The association is read before switching panels, so a failure leaves the list showing.
        association = clubAssociationCode(*context_.dm);
    } catch (const DbError& e) {
        context_.prompter->error(e.message());
        return;
    }
    lblHeading_->setText(QStringLiteral("Member New Add"));
    showOnly(pnlNewMember_);
    pnlNewMember_->startNew(association);
}

void TfrmMember::startEditLoft(const QString& loftNo)
{
    std::optional<LoftRow> loft;
    try {
        loft = findLoft(*context_.dm, loftNo);
    } catch (const DbError& e) {
        context_.prompter->error(e.message());
        return;
    }
    // A loft no longer found, for example one deleted since the list was loaded, leaves the list
    // showing with no message.
    if (!loft)
        return;
    lblHeading_->setText(QStringLiteral("Member Edit Update"));
    showOnly(pnlNewMember_);
    pnlNewMember_->startEdit(*loft);
}
