/*
 * Builds the panel where a member's race arrivals are typed in by hand, and keeps its widgets in
 * step with the database. open sets the race and clears the member, ring and list. Choosing a
 * member sets loftNo_, fills that loft's rings and loads its clock check times. Choosing or
 * searching a ring shows that pigeon's stored arrival. save passes every field to
 * SaveOtherClockArrival and reloads the list. Each database call catches DbError and shows it
 * through the prompter, so a failed read leaves the widgets partly filled instead of ending the
 * action.
 */
#include "other_clock_panel.h"
#include "clock_time_table.h"
#include "column_limits.h"

#include "dm_lcxs.h"
#include "flight_math.h"
#include "loft_table.h"
#include "other_clock_entry.h"
#include "pigeon_table.h"
#include "prompter.h"
#include "race_entry_table.h"
#include "race_queries.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

using namespace raceq;
using namespace entryq;

namespace club {

namespace {
// Date pickers start on today's date and offer a calendar pop-up.
QDateEdit* dateEdit(QWidget* parent, const char* name) {
    auto* e = new QDateEdit(QDate::currentDate(), parent);
    e->setObjectName(QLatin1String(name));
    e->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    e->setCalendarPopup(true);
    return e;
}
// Time pickers start at midnight and show whole seconds only.
QTimeEdit* timeEdit(QWidget* parent, const char* name) {
    auto* e = new QTimeEdit(QTime(0, 0), parent);
    e->setObjectName(QLatin1String(name));
    e->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    return e;
}
// The new layout has no parent; the form row that receives it takes ownership.
QHBoxLayout* pair(QWidget* a, QWidget* b) {
    auto* l = new QHBoxLayout;
    l->addWidget(a);
    l->addWidget(b);
    return l;
}
// Builds a clock time from a date picker and its time picker, in the default local time spec.
QDateTime joined(const QDateEdit* d, const QTimeEdit* t) { return QDateTime(d->date(), t->time()); }
}  // namespace

OtherClockPanel::OtherClockPanel(const ClubContext& context, QString* sortText, QWidget* parent)
    : QWidget(parent), context_(context) {
    setObjectName(QStringLiteral("pnlOtherClock"));
    auto* layout = new QVBoxLayout(this);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("lblOtherClock"));
    layout->addWidget(title_);

    auto* top = new QHBoxLayout;
    auto* form = new QFormLayout;
    member_ = new QComboBox(this);
    member_->setObjectName(QStringLiteral("cbbLoftNo_OtherClock"));
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("edtSearch"));
    ring_ = new QComboBox(this);
    ring_->setObjectName(QStringLiteral("cbbSelPigNo"));
    ring_->setEditable(true);
    limitToColumn(ring_, "LCX_PigRaceData", "PRingNo");
    limitToColumn(search_, "LCX_PigRaceData", "PRingNo");
    arrivalDate_ = dateEdit(this, "dtpSelPigDate");
    arrivalTime_ = timeEdit(this, "dtpSelPigTime");
    form->addRow(QStringLiteral("Member :"), member_);
    form->addRow(QStringLiteral("Search"), search_);
    form->addRow(QStringLiteral("Select"), ring_);
    form->addRow(QStringLiteral("Date"), arrivalDate_);
    form->addRow(QStringLiteral("Time"), arrivalTime_);
    top->addLayout(form);

    auto* clock = new QGroupBox(QStringLiteral("Clock Setting"), this);
    clock->setObjectName(QStringLiteral("grpClockSetting"));
    auto* clockForm = new QFormLayout(clock);
    markedDate_ = dateEdit(clock, "dtpMarkedDate");
    markedTime_ = timeEdit(clock, "dtpMarkedTime");
    masterDate_ = dateEdit(clock, "dtpMasterDate");
    masterTime_ = timeEdit(clock, "dtpMasterTime");
    memberDate_ = dateEdit(clock, "dtpMemberDate");
    memberTime_ = timeEdit(clock, "dtpMemberTime");
    clockForm->addRow(QStringLiteral("Marked set :"), pair(markedDate_, markedTime_));
    clockForm->addRow(QStringLiteral("Master check :"), pair(masterDate_, masterTime_));
    clockForm->addRow(QStringLiteral("Member check :"), pair(memberDate_, memberTime_));
    top->addWidget(clock);
    layout->addLayout(top);

    // Column 0 holds the ring, which the click handler below reads back. sortText is the page's
    // shared sort text, so this grid sorts like the page's other grids.
    grid_ = MakeRaceGrid(this, QStringLiteral("dbgrdOtherClock"),
                         {{QStringLiteral("Ring "), QStringLiteral("PRingNo")},
                          {QStringLiteral("Time"), QStringLiteral("Backtime")}},
                         sortText);
    layout->addWidget(grid_.view, 1);
    auto* buttons = new QHBoxLayout;
    auto* addNew = new QPushButton(QStringLiteral("AddNew"), this);
    addNew->setObjectName(QStringLiteral("btnOCAddNew"));
    auto* saveButton = new QPushButton(QStringLiteral("Save"), this);
    saveButton->setObjectName(QStringLiteral("btnOCSave"));
    buttons->addWidget(addNew);
    buttons->addWidget(saveButton);
    buttons->addStretch();
    // The other panels have their way back; this one had none but another page.
    auto* back = new QPushButton(QStringLiteral("Back to races"), this);
    back->setObjectName(QStringLiteral("btnOCBack"));
    buttons->addWidget(back);
    // Only emits closed: the page decides what to show next, and values typed but not saved are
    // dropped.
    connect(back, &QPushButton::clicked, this, &OtherClockPanel::closed);
    layout->addLayout(buttons);

    connect(member_, &QComboBox::textActivated, this, &OtherClockPanel::chooseMember);
    connect(search_, &QLineEdit::editingFinished, this, &OtherClockPanel::search);
    connect(ring_, &QComboBox::textActivated, this, &OtherClockPanel::selectPigeon);
    // AddNew clears nothing. It only moves focus to the search box so another pigeon can be
    // picked.
    connect(addNew, &QPushButton::clicked, this, [this] { search_->setFocus(); });
    connect(saveButton, &QPushButton::clicked, this, &OtherClockPanel::save);
    // The clicked row is read through the proxy, so a sorted grid still yields the ring that was
    // clicked.
    connect(grid_.view, &QTableView::clicked, this, [this](const QModelIndex& index) {
        const QString ring = grid_.proxy->index(index.row(), 0).data().toString();
        ring_->setCurrentText(ring);
        selectPigeon(ring);
    });
}

void OtherClockPanel::open(const SelectedRace& race) {
    race_ = race;
    title_->setText(QStringLiteral("Add/Edit Other Clock     ") + race.liberCode + QStringLiteral("    ") +
                    race.liberSiteAbbr + QStringLiteral("    ") + race.liberDate.toString(QStringLiteral("yyyy/MM/dd")));
    member_->clear();
    try {
        member_->addItems(selectRaceLoftNames(*context_.dm));
    } catch (const DbError& e) {
        context_.prompter->error(e.message());
    }
    // No member is current, so loftNo_ stays empty until textActivated fires, and save refuses to
    // run until then.
    member_->setCurrentIndex(-1);
    loftNo_.clear();
    ring_->clear();
    grid_.clear();
}

void OtherClockPanel::chooseMember(const QString& loftName) {
    try {
        // A name that matches no loft gives an empty loftNo_, which save then refuses.
        loftNo_ = loftNoForName(*context_.dm, loftName).value_or(QString());
        ring_->clear();
        ring_->addItems(selectLoftRings(*context_.dm, loftNo_));
        // Only an existing row updates the clock pickers. A missing row, or an invalid time within
        // it, leaves those pickers as they were. Milliseconds are dropped.
        if (const std::optional<ClockTimeRow> t =
                findClockTime(*context_.dm, race_.liberCode, race_.liberDate, loftNo_)) {
            auto show = [](const QDateTime& v, QDateEdit* d, QTimeEdit* tm) {
                if (!v.isValid()) return;
                d->setDate(v.date());
                tm->setTime(QTime(v.time().hour(), v.time().minute(), v.time().second()));
            };
            show(t->dlMarkedTime, markedDate_, markedTime_);
            show(t->ulMasterTime, masterDate_, masterTime_);
            show(t->ulClockTime, memberDate_, memberTime_);
        }
    } catch (const DbError& e) {
        context_.prompter->error(e.message());
    }
    // The ring box now shows the loft's first ring: its date and time are that pigeon's.
    selectPigeon(ring_->currentText());
    // The list shows this loft's arrivals in the current race.
    reloadList();
    markedDate_->setFocus();
}

void OtherClockPanel::search() {
    try {
        ring_->clear();
        // Refills the ring box with this loft's rings filtered by the typed text, then shows the
        // first match's arrival.
        ring_->addItems(selectLoftRings(*context_.dm, loftNo_, search_->text()));
    } catch (const DbError& e) {
        context_.prompter->error(e.message());
    }
    selectPigeon(ring_->currentText());
}

void OtherClockPanel::selectPigeon(const QString& ring) {
    std::optional<QString> back;
    try {
        // An empty ring skips the query, and a DbError leaves back empty.
        if (!ring.isEmpty()) back = entryBackTime(*context_.dm, race_.liberCode, race_.liberDate, ring);
    } catch (const DbError& e) {
        context_.prompter->error(e.message());
    }
    // No entry, or a back time that does not parse to a valid time, resets the pickers to today at
    // midnight.
    const QDateTime arrival = back ? ParseBackTime(*back) : QDateTime();
    if (arrival.isValid()) {
        arrivalDate_->setDate(arrival.date());
        arrivalTime_->setTime(QTime(arrival.time().hour(), arrival.time().minute(), arrival.time().second()));
    } else {
        arrivalDate_->setDate(QDate::currentDate());
        arrivalTime_->setTime(QTime(0, 0));
    }
}

void OtherClockPanel::save() {
    OtherClockInput in;
    in.clubId = race_.clubId;
    in.liberCode = race_.liberCode;
    in.liberDate = race_.liberDate;
    in.loftNo = loftNo_;
    in.pRingNo = ring_->currentText();
    in.markedSet = joined(markedDate_, markedTime_);
    in.masterCheck = joined(masterDate_, masterTime_);
    in.memberCheck = joined(memberDate_, memberTime_);
    in.arrivalDate = arrivalDate_->date();
    in.arrivalTime = arrivalTime_->time();
    // Both checks run after the fields are read but before any database call.
    if (in.loftNo.isEmpty()) {
        context_.prompter->message(QStringLiteral("Choose a member first: nothing was saved."));
        return;
    }
    if (in.pRingNo.trimmed().isEmpty()) {
        context_.prompter->message(QStringLiteral("Choose a pigeon's ring first: nothing was saved."));
        return;
    }
    try {
        const std::optional<QString> stored = entryBackTime(*context_.dm, in.liberCode, in.liberDate, in.pRingNo);
        const QString typed = BackTimeText(QDateTime(in.arrivalDate, in.arrivalTime, Qt::UTC), false);
        // A stored text that begins with the typed arrival counts as the same arrival. Only a
        // different arrival asks before replacing it, and declining returns without reloading.
        if (stored && !stored->isEmpty() && !stored->startsWith(typed) &&
            !context_.prompter->question(QStringLiteral("%1 already has the arrival %2.\nReplace it with %3?")
                                             .arg(in.pRingNo, *stored, typed)))
            return;
        // The write is always checked against the value read just above, so a change made
        // elsewhere in between is refused rather than overwritten. nullopt means no entry existed.
        in.checkAsRead = true;
        in.backTimeAsRead = stored;
        if (SaveOtherClockArrival(*context_.dm, in).changedElsewhere) {
            context_.prompter->message(
                QStringLiteral("The arrival of %1 was changed by another program since it was shown; nothing was "
                               "saved. Its current arrival is shown again.")
                    .arg(in.pRingNo));
            // Reloads the list and reshows the pigeon, so the arrival now stored is visible.
            reloadList();
            selectPigeon(in.pRingNo);
            return;
        }
    } catch (const DbError& e) {
        context_.prompter->error(e.message());
    }
    // Also runs after a DbError, so the list shows what the database holds.
    reloadList();
}

void OtherClockPanel::reloadList() {
    grid_.clear();
    QList<QList<QStandardItem*>> rows;
    try {
        // Rows gathered before a DbError are still shown.
        for (const RingArrival& a : selectLoftArrivals(*context_.dm, loftNo_, race_.liberCode, race_.liberDate))
            rows.append(QList<QStandardItem*>{GridCell(a.pRingNo), GridCell(a.backTime)});
    } catch (const DbError& e) {
        context_.prompter->error(e.message());
    }
    grid_.setRows(std::move(rows));
}

}  // namespace club
