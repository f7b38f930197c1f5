/*
 * The member list holds a three-column grid of lofts (number, name, clock count), a count label, a
 * loft-name finder and AddNew/Print buttons, with a right-click action list on the grid. Editing,
 * adding and opening rings or clocks are only signalled outward for the page to switch panels.
 * Deleting runs here and is followed by a reload. reload(true) also refills the name finder, while
 * the reload after a delete passes false and keeps it.
 */
#include "loft_list_panel.h"

#include "dm_lcxs.h"
#include "loft_register.h"
#include "loft_table.h"
#include "member_printouts.h"
#include "member_report_inputs.h"
#include "pigeon_codes.h"
#include "pigeon_table.h"
#include "prompter.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace members {

// Each grid row's key is its loft number. context.sortText is handed to the grid, which passes it
// on to installTitleSort.
LoftListPanel::LoftListPanel(const MemberPageContext& context, QWidget* parent)
    : QWidget(parent),
      context_(context),
      grid_(this, QStringLiteral("dbgrdMem"),
            {{"LoftNo", "LoftNo"}, {"LoftName", "LoftName"}, {"clockCnt", "clockCnt"}}, context.sortText)
{
    setObjectName(QStringLiteral("pnlMem"));
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* sumTitle = new QLabel(QStringLiteral("Number of Members:"), this);
    lblMemSum_ = new QLabel(countText(0), this);
    lblMemSum_->setObjectName(QStringLiteral("lblMemSum"));
    top->addWidget(sumTitle);
    top->addWidget(lblMemSum_);
    top->addStretch(1);
    auto* findLabel = new QLabel(QStringLiteral("Loft Name :"), this);
    combLoftName_ = new QComboBox(this);
    combLoftName_->setObjectName(QStringLiteral("combLoftName"));
    // With NoInsert, a typed name is never added to the list. A name the finder activates is
    // passed to findLoftName.
    combLoftName_->setEditable(true);
    combLoftName_->setInsertPolicy(QComboBox::NoInsert);
    combLoftName_->setMinimumContentsLength(20);
    top->addWidget(findLabel);
    top->addWidget(combLoftName_);
    auto* btnAdd = new QPushButton(QStringLiteral("AddNew"), this);
    btnAdd->setObjectName(QStringLiteral("btnMemAddNew"));
    auto* btnPrint = new QPushButton(QStringLiteral("Print"), this);
    btnPrint->setObjectName(QStringLiteral("btnMemPrint"));
    top->addWidget(btnAdd);
    top->addWidget(btnPrint);
    layout->addLayout(top);
    layout->addWidget(grid_.view(), 1);

    // The handlers below pick actions by position: 0 edit, 1 delete, 3 rings, 4 clocks. The dashed
    // entry at 2 has no handler. Inserting an entry shifts these indices.
    rgMem_ = makeActionList(grid_.view(), QStringLiteral("rgMem"),
                            {QStringLiteral("Edit Member"), QStringLiteral("Delete Member"),
                             QStringLiteral("---------------------"), QStringLiteral("Member Rings List"),
                             QStringLiteral("Member Clocks")});
    const auto actions = rgMem_->actions();
    // Each action handler does nothing on an empty grid, so no signal carries a loft number taken
    // from a missing row.
    connect(actions[0], &QAction::triggered, this, [this] {
        if (grid_.rowCount() > 0)
            emit editRequested(currentLoftNo());
    });
    connect(actions[1], &QAction::triggered, this, &LoftListPanel::deleteCurrentLoft);
    connect(actions[3], &QAction::triggered, this, [this] {
        if (grid_.rowCount() > 0)
            emit ringsRequested(currentLoftNo(), currentLoftName());
    });
    connect(actions[4], &QAction::triggered, this, [this] {
        if (grid_.rowCount() > 0)
            emit clocksRequested(currentLoftNo(), currentLoftName());
    });
    // QTableView emits doubleClicked only for a valid index, so a row is under the cursor and no
    // row-count check is needed.
    connect(grid_.view(), &QTableView::doubleClicked, this, [this] {
        emit ringsRequested(currentLoftNo(), currentLoftName());
    });
    connect(combLoftName_, &QComboBox::textActivated, this, &LoftListPanel::findLoftName);
    connect(btnAdd, &QPushButton::clicked, this, &LoftListPanel::addNewClicked);
    connect(btnPrint, &QPushButton::clicked, this, &LoftListPanel::print);
}

// Each third cell carries the clock count as a number for sorting, so 9 sorts before 12 rather
// than after it as the text "9" would. The keys are the loft numbers. When the names are refilled,
// index -1 and empty edit text leave the finder blank instead of showing the first name. An error
// from either query is shown, and anything already set stays.
void LoftListPanel::reload(bool withNames)
{
    try {
        const QList<LoftListRow> lofts = selectLoftList(*context_.club.dm);
        QList<QList<MemberGrid::Cell>> rows;
        QStringList keys;
        for (const LoftListRow& l : lofts) {
            rows << QList<MemberGrid::Cell>{{l.loftNo, {}}, {l.loftName, {}},
                                            {QString::number(l.clockCount), l.clockCount}};
            keys << l.loftNo;
        }
        grid_.setRows(rows, keys);
        lblMemSum_->setText(countText(int(lofts.size())));
        if (withNames) {
            combLoftName_->clear();
            combLoftName_->addItems(selectLoftNames(*context_.club.dm));
            combLoftName_->setCurrentIndex(-1);
            combLoftName_->setEditText(QString());
        }
    } catch (const DbError& e) {
        context_.club.prompter->error(e.message());
    }
}

void LoftListPanel::findLoftName(const QString& name)
{
    // Column 1 is the loft name; the first row whose shown name matches exactly becomes current,
    // and no match leaves the current row as it was.
    grid_.moveToText(1, name);
}

// A loft without pigeons is deleted without asking. Otherwise the question names the pigeon count,
// and declining returns before any reload. A deleteLoft failure has deleted nothing, and the
// reload after the error shows that unchanged list.
void LoftListPanel::deleteCurrentLoft()
{
    if (grid_.rowCount() == 0)
        return;
    const QString loftNo = currentLoftNo();
    try {
        TdmLCXS& dm = *context_.club.dm;
        const int pigeons = countLoftPigeons(dm, loftNo);
        if (pigeons == 0) {
            deleteLoft(dm, loftNo, false);
        } else if (context_.club.prompter->question(deleteLoftQuestion(pigeons))) {
            deleteLoft(dm, loftNo, true);
        } else {
            return;
        }
    } catch (const DbError& e) {
        context_.club.prompter->error(e.message());
    }
    reload(false);
}

// The club address is read first, and a failure stops before any report is built. Rows are copied
// from the grid as shown, so the printout follows the current sort order: the name from column 1,
// the loft number from column 0 and the clock count parsed from column 2. The report opens over
// this panel's window.
void LoftListPanel::print()
{
    club::reports::MemListInput input;
    try {
        input.club = clubAddressOf(*context_.club.dm);
    } catch (const DbError& e) {
        context_.club.prompter->error(e.message());
        return;
    }
    for (int r = 0; r < grid_.rowCount(); ++r)
        input.rows << club::reports::MemListRow{grid_.textShown(r, 1), grid_.textShown(r, 0),
                                                grid_.textShown(r, 2).toInt()};
    const club::reports::TfrmPrtMemList report(std::move(input));
    memberReportViewer()(report, window());
}

}  // namespace members
