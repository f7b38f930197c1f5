/*
 * The Races page: a grid of race liberation points, a detail form to add or edit one, and four
 * panels (distance, status, result, other clock) that replace the whole race panel while one is
 * open. On each non-spontaneous show, the club and site lists are refilled and the races reloaded.
 * Each grid row keeps its index into raceRows_ in its first cell, so a sorted or filtered view
 * still maps back to its race. Race actions reach runAction by list row, from a right-click or the
 * actions button. Save goes through SaveRace, offers recalculation when the liberation time change
 * makes results stale, then reloads the list.
 */
#include "frm_race.h"
#include "column_limits.h"

#include "club_queries.h"
#include "distance_panel.h"
#include "dm_lcxs.h"
#include "flight_math.h"
#include "liberation_change.h"
#include "other_clock_panel.h"
#include "prompter.h"
#include "publish_action.h"
#include "race_editing.h"
#include "race_printouts.h"
#include "race_queries.h"
#include "race_result.h"
#include "race_table.h"
#include "report_sources.h"
#include "result_panel.h"
#include "site_table.h"
#include "status_panel.h"
#include "sun_table_dialog.h"

#include <QRegularExpressionValidator>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>
#include <QShowEvent>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

using namespace raceq;

using namespace club;

namespace {

// Values follow the rows of actions_ in order, separators included, because runAction receives the
// clicked row number; an item added to one and not the other sends clicks to the wrong action.
enum Action {
    EditPoint = 0, DeletePoint, Separator1, Distance, Status, Result, Separator2, OtherClock,
    Separator3, Combine, LockResults, UnlockResults, AuditTrail
};

// The second lines of the two save refusals: what to do next.
const char* const kSiteDataMissingHint =
    "A new liberation site needs its abbreviation, name and code: tick \"Customized LibPoint\" to type them.";
const char* const kUnknownClubHint =
    "Add the club with \"Add club…\" beside the list, or save the club's abbreviation on the Setup page.";

// Liberation point mask: hemisphere letter or digit, degrees, minutes and seconds.
const char* const kCoordinateMask = ">N999'99:99";

// Every button on the page is made here so each carries an object name alongside its caption.
QPushButton* button(const QString& text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// Listens to textEdited, which only typing emits, so its own setText does not call it again. The
// early return skips texts already in capitals. The cursor is put back because setText moves it to
// the end.
void upperCaseAsTyped(QLineEdit* edit) {
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text) return;
        const int pos = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(pos);
    });
}

}  // namespace

// One function-local string lives for the whole program; the grid and all four panels get its
// address, so they share the same sort text.
QString& TfrmRace::sortText() {
    static QString text;
    return text;
}

// The default viewer previews a report. The panels are created after buildRacePanel and before
// setReportViewer, which hands the viewer to three of them and so needs them to exist.
TfrmRace::TfrmRace(const ClubContext& context, QWidget* parent)
    : QWidget(parent), context_(context),
      viewer_([](const reports::TReportForm& r, QWidget* p) { return r.preview(p); }) {
    setObjectName(QStringLiteral("frmRace"));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Race Points"), this);
    heading->setObjectName(QStringLiteral("lblRacePoints"));
    QFont f = heading->font();
    f.setPointSize(f.pointSize() + 10);
    f.setBold(true);
    heading->setFont(f);
    layout->addWidget(heading);

    buildRacePanel();
    layout->addWidget(racePanel_, 1);
    distance_ = new DistancePanel(context_, &sortText(), this);
    status_ = new StatusPanel(context_, &sortText(), this);
    result_ = new ResultPanel(context_, &sortText(), this);
    otherClock_ = new OtherClockPanel(context_, &sortText(), this);
    // Each panel gets the same stretch as the race panel and starts hidden; showPanel decides
    // which one is seen.
    for (QWidget* panel : {static_cast<QWidget*>(distance_), static_cast<QWidget*>(status_),
                           static_cast<QWidget*>(result_), static_cast<QWidget*>(otherClock_)}) {
        layout->addWidget(panel, 1);
        panel->hide();
    }
    // Closing any panel brings the race list and detail form back.
    connect(distance_, &DistancePanel::closed, this, [this] { showPanel(racePanel_); });
    connect(status_, &StatusPanel::closed, this, [this] { showPanel(racePanel_); });
    connect(result_, &ResultPanel::closed, this, [this] { showPanel(racePanel_); });
    connect(otherClock_, &OtherClockPanel::closed, this, [this] { showPanel(racePanel_); });
    setReportViewer(viewer_);
}

// The viewer goes to the distance, status and result panels; the other-clock panel gets none.
// printRaceList uses the stored copy directly.
void TfrmRace::setReportViewer(ReportViewer viewer) {
    viewer_ = std::move(viewer);
    distance_->setReportViewer(viewer_);
    status_->setReportViewer(viewer_);
    result_->setReportViewer(viewer_);
}

void TfrmRace::buildRacePanel() {
    racePanel_ = new QWidget(this);
    racePanel_->setObjectName(QStringLiteral("pnlRace"));
    auto* layout = new QHBoxLayout(racePanel_);

    auto* left = new QVBoxLayout;
    races_ = MakeRaceGrid(racePanel_, QStringLiteral("dbgrd1"),
                          {{QStringLiteral("Club"), QStringLiteral("ClubID")},
                           {QStringLiteral("Code"), QStringLiteral("LiberCode")},
                           {QStringLiteral("LibSite Abbre."), QStringLiteral("LiberSiteAbbr")},
                           {QStringLiteral("Liberation Site"), QStringLiteral("LiberSite")},
                           {QStringLiteral("Lib. Date"), QStringLiteral("LiberDate")},
                           {QStringLiteral("Lib. Time"), QStringLiteral("LiberTime")}},
                          &sortText());
    // The filter on the viewport catches right-clicks on the grid to show the actions list (see
    // eventFilter).
    races_.view->viewport()->installEventFilter(this);
    connect(races_.view, &QTableView::clicked, this, [this] { selectRace(); });
    // Double-clicking a race runs the Result action, like choosing Result from the list.
    connect(races_.view, &QTableView::doubleClicked, this, [this] { runAction(Result); });
    left->addWidget(races_.view, 1);
    auto* print = button(QStringLiteral("Print"), "btnPrint", racePanel_);
    connect(print, &QPushButton::clicked, this, &TfrmRace::printRaceList);
    auto* publish = button(QStringLiteral("Publish…"), "btnPublish", racePanel_);
    connect(publish, &QPushButton::clicked, this, [this] { club::web::PublishFromPage(context_, this); });
    // The race's actions are also on a right-click of the race: the button shows the same
    // list where a secretary who never right-clicks finds it.
    auto* actionsButton = button(QStringLiteral("Race actions…"), "btnRaceActions", racePanel_);
    actionsButton->setToolTip(QStringLiteral("Distance, Status, Result and the other actions for the chosen race "
                                             "(also on a right-click of the race)"));
    connect(actionsButton, &QPushButton::clicked, this, [this, actionsButton] {
        // With no current row, the first race is chosen so the actions apply to something. With an
        // empty grid nothing is chosen, and runAction then returns without acting.
        if (!races_.view->currentIndex().isValid() && races_.view->model()->rowCount() > 0) {
            races_.view->setCurrentIndex(races_.view->model()->index(0, 0));
            selectRace();
        }
        const QPoint corner = actionsButton->mapTo(racePanel_, QPoint(0, 0));
        // The list is placed above the button's top-left corner and clamped to the panel's top.
        // Example: with the button at y 100 and the list 266 high, the y is max(0, -166) = 0.
        actions_->move(corner.x(), std::max(0, corner.y() - actions_->height()));
        actions_->show();
        actions_->raise();
    });
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(actionsButton);
    listButtons->addWidget(print);
    listButtons->addWidget(publish);
    listButtons->addStretch();
    left->addLayout(listButtons);
    layout->addLayout(left, 3);

    detail_ = new QGroupBox(QStringLiteral("Liberation Points Detail"), racePanel_);
    detail_->setObjectName(QStringLiteral("grpDetail"));
    auto* form = new QFormLayout(detail_);
    club_ = new QComboBox(detail_);
    club_->setObjectName(QStringLiteral("combClub"));
    club_->setContextMenuPolicy(Qt::CustomContextMenu);
    abbr_ = new QLineEdit(detail_);
    abbr_->setObjectName(QStringLiteral("edtlibSiteAbbriv"));
    limitToColumn(abbr_, "LCX_RaceData", "LiberSiteAbbr");
    upperCaseAsTyped(abbr_);
    site_ = new QComboBox(detail_);
    site_->setObjectName(QStringLiteral("combLibSite"));
    site_->setEditable(true);
    site_->setInsertPolicy(QComboBox::NoInsert);
    limitToColumn(site_, "LCX_RaceData", "LiberSite");
    site_->setContextMenuPolicy(Qt::CustomContextMenu);
    date_ = new QDateEdit(QDate::currentDate(), detail_);
    date_->setObjectName(QStringLiteral("dtpLibDate"));
    date_->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    date_->setCalendarPopup(true);
    time_ = new QTimeEdit(QTime(0, 0), detail_);
    time_->setObjectName(QStringLiteral("dtpLibTime"));
    time_->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    code_ = new QLineEdit(detail_);
    code_->setObjectName(QStringLiteral("edtLibCode"));
    code_->setMaxLength(4);   // four hexadecimal digits; pasted text is held to them too
    // Only capital hexadecimal digits get past the validator. Typed keys meet the event filter
    // first.
    code_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-F]*")), code_));
    code_->installEventFilter(this);
    // The key rule below is kept as the secretaries know it; the field says it before a key is typed.
    code_->setPlaceholderText(QStringLiteral("0-9, A-F"));
    code_->setToolTip(QStringLiteral("Four hexadecimal digits: 0-9 and capital A-F.\n"
                                     "Any other key deletes the character before the cursor."));
    custom_ = new QCheckBox(QStringLiteral("Customized LibPoint"), detail_);
    custom_->setObjectName(QStringLiteral("chkLibPoint"));
    auto* sunButton = button(QStringLiteral("SunData Setting"), "btnSunData", detail_);
    lon_ = new QLineEdit(detail_);
    lon_->setObjectName(QStringLiteral("medtRaceLon"));
    // The same mask is used for both coordinates. save reads displayText, so an untouched mask
    // reaches ParseCoordinate, which counts it as not given.
    lon_->setInputMask(QLatin1String(kCoordinateMask));
    lat_ = new QLineEdit(detail_);
    lat_->setObjectName(QStringLiteral("medtRaceLat"));
    lat_->setInputMask(QLatin1String(kCoordinateMask));
    // The club list's pop-up menu, also as a visible button: a new secretary finds no right-click.
    auto* clubAddButton = button(QStringLiteral("Add club…"), "btnClubAdd", detail_);
    clubAddButton->setToolTip(QStringLiteral("Add a club to this list (also on a right-click on the list)"));
    club_->setToolTip(QStringLiteral("Right-click for Add, Delete"));
    auto* clubRow = new QHBoxLayout;
    clubRow->addWidget(club_, 1);
    clubRow->addWidget(clubAddButton);
    form->addRow(QStringLiteral("Club :"), clubRow);
    form->addRow(QStringLiteral("Liberate Site Abbriviatio  :"), abbr_);
    form->addRow(QStringLiteral("Liberation Site :"), site_);
    form->addRow(QStringLiteral("Liberation Date :"), date_);
    form->addRow(QStringLiteral("Liberation Time :"), time_);
    form->addRow(QStringLiteral("Liberation Code :"), code_);
    form->addRow(QStringLiteral("Custmized Lib. Point :"), custom_);
    form->addRow(QStringLiteral("Set SunSet/Sunrise :"), sunButton);
    form->addRow(QStringLiteral("Lontitude :"), lon_);
    form->addRow(QStringLiteral("Latitude :"), lat_);
    auto* buttons = new QHBoxLayout;
    auto* saveButton = button(QStringLiteral("Save"), "btnSave", detail_);
    auto* cancel = button(QStringLiteral("Cancel"), "btnCancel", detail_);
    auto* addNewButton = button(QStringLiteral("AddNew"), "btnAddNew", racePanel_);
    buttons->addWidget(saveButton);
    buttons->addWidget(cancel);
    form->addRow(buttons);
    auto* right = new QVBoxLayout;
    right->addWidget(detail_);
    right->addWidget(addNewButton, 0, Qt::AlignLeft);
    right->addStretch();
    layout->addLayout(right, 2);

    connect(saveButton, &QPushButton::clicked, this, &TfrmRace::save);
    connect(cancel, &QPushButton::clicked, this, [this] { detail_->setEnabled(false); });
    connect(addNewButton, &QPushButton::clicked, this, &TfrmRace::addNew);
    connect(custom_, &QCheckBox::clicked, this, &TfrmRace::customize);
    connect(site_, &QComboBox::textActivated, this, &TfrmRace::chooseSite);
    connect(sunButton, &QPushButton::clicked, this, &TfrmRace::openSunTable);

    actions_ = new QListWidget(racePanel_);
    actions_->setObjectName(QStringLiteral("rgRacePoint"));
    actions_->addItems({QStringLiteral("Edit Point"), QStringLiteral("Delete Point"),
                        QStringLiteral("-------------------------"), QStringLiteral("Distance"),
                        QStringLiteral("Status"), QStringLiteral("Result"),
                        QStringLiteral("-------------------------"), QStringLiteral("Add/Edit other Clock"),
                        QStringLiteral("-------------------------"), QStringLiteral("Combine…"),
                        QStringLiteral("Lock results"), QStringLiteral("Unlock results"),
                        QStringLiteral("Audit trail")});
    // About 20 pixels per item plus 6: with 13 items the list is 266 high.
    actions_->setFixedSize(180, actions_->count() * 20 + 6);
    actions_->hide();
    // The clicked row number is the Action value runAction switches on.
    connect(actions_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { runAction(actions_->row(item)); });

    clubMenu_ = new QMenu(this);
    clubMenu_->setObjectName(QStringLiteral("pmClubMap"));
    QAction* addClub = clubMenu_->addAction(QStringLiteral("&A Add"));
    addClub->setObjectName(QStringLiteral("actClubAdd"));
    QAction* delClub = clubMenu_->addAction(QStringLiteral("&D Delete"));
    delClub->setObjectName(QStringLiteral("actClubDelete"));
    clubMenu_->addAction(QStringLiteral("&E Exit"))->setObjectName(QStringLiteral("actClubExit"));
    // Both the menu's Add and the visible Add club button open the same floating group and put the
    // cursor in the club code field.
    const auto showClubGroup = [this] {
        // Below the race list's titles and first row, so its caption covers no race.
        QTableView* list = races_.view;
        // Header height plus one default row height plus 8 pixels, mapped from the grid into the
        // race panel, which owns the group.
        const int top = list->horizontalHeader()->height() + list->verticalHeader()->defaultSectionSize() + 8;
        clubGroup_->move(list->mapTo(racePanel_, QPoint(24, top)));
        clubGroup_->show();
        clubGroup_->raise();
        clubCode_->setFocus();
    };
    connect(addClub, &QAction::triggered, this, showClubGroup);
    connect(clubAddButton, &QPushButton::clicked, this, showClubGroup);
    connect(delClub, &QAction::triggered, this, &TfrmRace::deleteClub);
    connect(club_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { clubMenu_->popup(club_->mapToGlobal(p)); });

    siteMenu_ = new QMenu(this);
    siteMenu_->setObjectName(QStringLiteral("pmLibSite"));
    QAction* delSite = siteMenu_->addAction(QStringLiteral("&D Delete"));
    delSite->setObjectName(QStringLiteral("actSiteDelete"));
    siteMenu_->addAction(QStringLiteral("&E Exit"))->setObjectName(QStringLiteral("actSiteExit"));
    connect(delSite, &QAction::triggered, this, &TfrmRace::deleteSite);
    connect(site_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { siteMenu_->popup(site_->mapToGlobal(p)); });

    // The club group is built last; showClubGroup reads clubGroup_ only when it is triggered, so
    // connecting it before this point is fine.
    buildClubGroup();
    sun_ = new SunTableDialog(context_, racePanel_);
}

// Floats over the race panel rather than sitting in a layout; autoFillBackground keeps the grid
// beneath from showing through. It stays hidden until Add is chosen and hides again after a saved
// club or Cancel.
void TfrmRace::buildClubGroup() {
    clubGroup_ = new QGroupBox(QStringLiteral("grpClubMap"), racePanel_);
    clubGroup_->setObjectName(QStringLiteral("grpClubMap"));
    clubGroup_->setAutoFillBackground(true);
    auto* form = new QFormLayout(clubGroup_);
    clubCode_ = new QLineEdit(clubGroup_);
    clubCode_->setObjectName(QStringLiteral("edtClubCode"));
    limitToColumn(clubCode_, "LCX_ClubMap", "ClubID");
    clubName_ = new QLineEdit(clubGroup_);
    clubName_->setObjectName(QStringLiteral("edtClubNmae"));
    limitToColumn(clubName_, "LCX_ClubMap", "ClubName");
    form->addRow(QStringLiteral("ClubCode :"), clubCode_);
    form->addRow(QStringLiteral("ClubName : "), clubName_);
    auto* buttons = new QHBoxLayout;
    auto* saveButton = button(QStringLiteral("Save"), "btnClubSave", clubGroup_);
    auto* cancel = button(QStringLiteral("Cancel"), "btnClubCancel", clubGroup_);
    buttons->addWidget(saveButton);
    buttons->addWidget(cancel);
    form->addRow(buttons);
    // Room for a club name of up to 50 characters.
    clubName_->setMinimumWidth(clubName_->fontMetrics().averageCharWidth() * 40);
    clubGroup_->adjustSize();
    clubGroup_->move(40, 40);
    clubGroup_->hide();
    connect(saveButton, &QPushButton::clicked, this, &TfrmRace::saveClub);
    connect(cancel, &QPushButton::clicked, clubGroup_, &QWidget::hide);
}

// Spontaneous shows, which the window system sends for example when a minimised window is
// restored, return early. Only a show from the application reloads lists and races, returns to the
// race panel, locks the code fields and sets today's date.
void TfrmRace::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous()) return;
    fillLists();
    loadRaces();
    showPanel(racePanel_);
    actions_->hide();
    setCodeFieldsEnabled(false);
    club_->setFocus();
    date_->setDate(QDate::currentDate());
}

// Exactly one of the five panels is visible afterwards; any panel not in the list is left as it
// is.
void TfrmRace::showPanel(QWidget* panel) {
    for (QWidget* w : {racePanel_, static_cast<QWidget*>(distance_), static_cast<QWidget*>(status_),
                       static_cast<QWidget*>(result_), static_cast<QWidget*>(otherClock_)})
        w->setVisible(w == panel);
}

// Without a prompter the error is dropped; the other methods call the prompter directly.
void TfrmRace::report(const QString& error) {
    if (context_.prompter) context_.prompter->error(error);
}

// A database error stops filling partway and leaves the lists with what was read so far. The site
// index of -1 leaves no site chosen.
void TfrmRace::fillLists() {
    club_->clear();
    site_->clear();
    try {
        for (const ClubMapRow& c : selectClubMap(*context_.dm)) club_->addItem(c.clubName);
        for (const SiteRow& s : selectSites(*context_.dm)) site_->addItem(s.liberSite);
    } catch (const DbError& e) {
        report(e.message());
    }
    site_->setCurrentIndex(-1);
}

// On a database error rows stays empty, so the grid shows no races. Each row's index i is kept in
// its first cell under kSortRole + 1; selectedRace and printRaceList read it back after the proxy
// has re-sorted the rows. An invalid liberation time is shown as an empty cell.
void TfrmRace::loadRaces() {
    races_.clear();
    raceRows_.clear();
    QList<RaceRow> rows;
    try {
        rows = selectRaces(*context_.dm);
    } catch (const DbError& e) {
        report(e.message());
    }
    QList<QList<QStandardItem*>> items;
    for (int i = 0; i < rows.size(); ++i) {
        const RaceRow& r = rows[i];
        raceRows_.append({true, r.clubId, r.liberCode, r.liberSiteAbbr, r.liberSite, r.liberDate, r.liberTime});
        const QString time = r.liberTime.isValid() ? r.liberTime.toString(QStringLiteral("HH:mm:ss")) : QString();
        QStandardItem* first = GridCell(r.clubId);
        first->setData(i, kSortRole + 1);
        items.append({first, GridCell(r.liberCode), GridCell(r.liberSiteAbbr), GridCell(r.liberSite),
                      GridCell(r.liberDate.toString(QStringLiteral("yyyy/MM/dd")), r.liberDate),
                      GridCell(time, r.liberTime)});
    }
    // Sized to their titles and texts, so "Lib. Time" is seen beside the detail group.
    races_.setRows(std::move(items));
}

// currentSourceRow gives the model row behind the view's current row. The index stored there picks
// the race; with no current row or an index outside raceRows_, a default SelectedRace with valid
// false comes back.
SelectedRace TfrmRace::selectedRace() const {
    const int row = races_.currentSourceRow();
    if (row < 0) return {};
    const int i = races_.model->item(row, 0)->data(kSortRole + 1).toInt();
    return i >= 0 && i < raceRows_.size() ? raceRows_[i] : SelectedRace{};
}

// The race is read again from the database by code and date, so the form shows stored values, not
// the grid's. The club is found by ID, and its name is empty when the ID is unknown. An invalid
// time shows as 00:00:00.
void TfrmRace::selectRace() {
    const SelectedRace sel = selectedRace();
    if (!sel.valid) return;
    try {
        const std::optional<RaceRow> race = findRace(*context_.dm, sel.liberCode, sel.liberDate);
        if (!race) return;
        club_->setCurrentText(clubNameForId(*context_.dm, race->clubId).value_or(QString()));
        code_->setText(race->liberCode);
        abbr_->setText(race->liberSiteAbbr);
        site_->setCurrentText(race->liberSite);
        lon_->setText(race->liberLon.toString());
        lat_->setText(race->liberLat.toString());
        date_->setDate(race->liberDate);
        time_->setTime(race->liberTime.isValid() ? race->liberTime : QTime(0, 0));
    } catch (const DbError& e) {
        report(e.message());
    }
}

// The list is hidden and its selection cleared before anything else, so no row stays highlighted
// the next time it opens. Without a chosen race nothing runs. The panel actions open the panel on
// the race first and then show it.
void TfrmRace::runAction(int row) {
    const SelectedRace race = selectedRace();
    actions_->hide();
    actions_->clearSelection();
    actions_->setCurrentRow(-1);
    if (!race.valid) return;
    switch (row) {
    case EditPoint:
        selectRace();
        break;
    case DeletePoint:
        deleteRace();
        break;
    case Distance:
        distance_->open(race);
        showPanel(distance_);
        break;
    case Status:
        status_->open(race);
        showPanel(status_);
        break;
    case Result:
        result_->open(race);
        showPanel(result_);
        break;
    case OtherClock:
        otherClock_->open(race);
        showPanel(otherClock_);
        break;
    case Combine:
        combineRace(race);
        break;
    case LockResults:
        lockResults(race);
        break;
    case UnlockResults:
        unlockResults(race);
        break;
    case AuditTrail:
        printAuditTrail(race);
        break;
    default:
        break;   // the separator lines do nothing
    }
}

// The abbreviation, code and coordinates are typed only when Customized LibPoint is used;
// otherwise chooseSite fills them from the stored site.
void TfrmRace::setCodeFieldsEnabled(bool enabled) {
    for (QWidget* w : {static_cast<QWidget*>(abbr_), static_cast<QWidget*>(code_), static_cast<QWidget*>(lon_),
                       static_cast<QWidget*>(lat_)})
        w->setEnabled(enabled);
}

// Clears the site fields and unlocks the form, but keeps the code fields locked and the box
// unticked. Choosing a site therefore fills them from the stored site.
void TfrmRace::addNew() {
    site_->setCurrentIndex(-1);
    site_->setEditText(QString());
    abbr_->clear();
    lon_->clear();
    lat_->clear();
    code_->clear();
    detail_->setEnabled(true);
    setCodeFieldsEnabled(false);
    custom_->setChecked(false);
    club_->setFocus();
}

// Connected to clicked, so it runs on ticking and unticking alike. The fields are locked again by
// addNew, save and showEvent.
void TfrmRace::customize() {
    site_->setEnabled(true);
    setCodeFieldsEnabled(true);
    abbr_->setFocus();
}

// An unknown name does nothing, and while Customized LibPoint is ticked the typed values are kept
// rather than replaced by the stored site's.
void TfrmRace::chooseSite(const QString& name) {
    try {
        const std::optional<SiteRow> s = findSiteByName(*context_.dm, name);
        if (!s || custom_->isChecked()) return;
        abbr_->setText(s->liberSiteAbbr);
        code_->setText(s->liberCode);
        lon_->setText(s->liberLon.toString());
        lat_->setText(s->liberLat.toString());
    } catch (const DbError& e) {
        report(e.message());
    }
}

// The stored liberation time is read before SaveRace so offerRecalculation can compare the old
// time with the new one; for a new race it stays an invalid QTime. The time is rebuilt from hours,
// minutes and seconds to drop milliseconds. Refusals return before any reload, so the form keeps
// what was typed.
void TfrmRace::save() {
    RaceForm form;
    form.clubName = club_->currentText();
    form.liberCode = code_->text();
    form.liberSiteAbbr = abbr_->text();
    form.liberSite = site_->currentText();
    form.liberDate = date_->date();
    form.liberTime = QTime(time_->time().hour(), time_->time().minute(), time_->time().second());
    form.liberLon = lon_->displayText();
    form.liberLat = lat_->displayText();
    QTime before;
    try {
        if (const std::optional<RaceRow> stored = findRace(*context_.dm, form.liberCode, form.liberDate))
            before = stored->liberTime;
        switch (SaveRace(*context_.dm, form, QDateTime::currentDateTime())) {
        case SaveOutcome::SiteDataMissing:
            context_.prompter->message(QLatin1String(kSiteDataMissingText) + QLatin1Char('\n') +
                                       QString::fromUtf8(kSiteDataMissingHint));
            return;
        case SaveOutcome::UnknownClub:
            context_.prompter->message(QLatin1String(kUnknownClubText) + QLatin1Char('\n') +
                                       QString::fromUtf8(kUnknownClubHint));
            return;
        // A new race that also stored a new site unticks the box, so the next site choice fills
        // the fields again.
        case SaveOutcome::NewRaceAndSite:
            custom_->setChecked(false);
            break;
        default:
            break;
        }
    } catch (const DbError& e) {
        report(e.message());
        return;
    }
    offerRecalculation(form.liberCode, form.liberDate, before, form.liberTime);
    loadRaces();
    setCodeFieldsEnabled(false);
    // A save can add a site, so the site list is reread and the shown text is put back after
    // clear() wiped it.
    const QString siteText = site_->currentText();
    site_->clear();
    try {
        for (const SiteRow& s : selectSites(*context_.dm)) site_->addItem(s.liberSite);
    } catch (const DbError& e) {
        report(e.message());
    }
    site_->setCurrentText(siteText);
}

// Nothing is asked when the change leaves results valid. Declining shows a notice that results are
// stale. Accepting recalculates from the new liberation moment and lists the arrivals whose time
// could not be read, joined by commas.
void TfrmRace::offerRecalculation(const QString& liberCode, const QDate& liberDate, const QTime& before,
                                  const QTime& after) {
    try {
        const LiberationChange change = LiberationChangeOf(*context_.dm, liberCode, liberDate, before, after);
        if (!change.makesResultsStale()) return;
        if (!context_.prompter->question(RecalculateQuestion(change))) {
            context_.prompter->message(StaleResultsNotice(change));
            return;
        }
        // The liberation moment is the race date at the new time, for example 2024/08/19 at
        // 07:30:00.
        const RecalculationReport done = RecalculateRace(*context_.dm, liberCode, liberDate, QDateTime(liberDate, after));
        if (!done.unreadable.isEmpty())
            context_.prompter->message(QStringLiteral("Arrival time not readable, not recalculated: ") +
                                       done.unreadable.join(QStringLiteral(", ")));
    } catch (const DbError& e) {
        report(e.message());
    }
}

// The list is reloaded even after a database error, so the grid shows what the database holds.
void TfrmRace::deleteRace() {
    const SelectedRace race = selectedRace();
    if (!context_.prompter->question(QStringLiteral("This will delete the data ?"))) return;
    try {
        DeleteRace(*context_.dm, race.clubId, race.liberCode, race.liberDate);
    } catch (const DbError& e) {
        report(e.message());
    }
    loadRaces();
}

// The site is deleted by the text of the code field, not by the name in the site list; both lists
// are refilled afterwards.
void TfrmRace::deleteSite() {
    try {
        DeleteSite(*context_.dm, code_->text());
    } catch (const DbError& e) {
        report(e.message());
    }
    fillLists();
}

// The ID is trimmed, and an empty or already used ID is refused with the duplicate message; the
// name is not checked. After an insert the group hides and the lists are refilled. The chosen
// club's text is saved first and put back because fillLists clears the list.
void TfrmRace::saveClub() {
    const QString id = clubCode_->text().trimmed();
    try {
        // Races find their club by its ID, so an ID is given once.
        if (id.isEmpty() || clubMapHasId(*context_.dm, id)) {
            context_.prompter->message(QStringLiteral("Club Abbrivation duplicate !"));
            return;
        }
        insertClubMap(*context_.dm, id, clubName_->text());
    } catch (const DbError& e) {
        report(e.message());
        return;
    }
    clubGroup_->hide();
    const QString keep = club_->currentText();
    fillLists();
    club_->setCurrentText(keep);
}

// Deletes by the name shown in the club list, then refills both lists.
void TfrmRace::deleteClub() {
    try {
        deleteClubsNamed(*context_.dm, club_->currentText());
    } catch (const DbError& e) {
        report(e.message());
    }
    fillLists();
}

// The sun table is keyed by code plus date, as RaceCodeFor builds it: code 1A2B on 19 August opens
// 1A2B0819.
void TfrmRace::openSunTable() {
    sun_->open(RaceCodeFor(code_->text(), date_->date()));
    sun_->move(20, 20);
}

// Rows are read through the proxy, so the printout follows the grid's current order and filter.
// Each row's stored index picks its race from raceRows_. A database error while reading the club's
// address stops the print.
void TfrmRace::printRaceList() {
    reports::RaceListInput in;
    try {
        in.club = reports::clubAddressFrom(*context_.dm);
    } catch (const DbError& e) {
        report(e.message());
        return;
    }
    for (int r = 0; r < races_.proxy->rowCount(); ++r) {
        const int i = races_.proxy->index(r, 0).data(kSortRole + 1).toInt();
        const SelectedRace& s = raceRows_[i];
        in.rows.append({s.clubId, s.liberCode, s.liberSiteAbbr, s.liberSite, s.liberDate, s.liberTime});
    }
    const reports::TfrmPrtRaceList form(in);
    if (viewer_) viewer_(form, this);
}

// Only a key giving one printable character is checked, so Backspace, Delete, arrows and Tab keep
// working. Returning true swallows the key. Example: with "1A" and the cursor at the end, typing g
// or a lowercase a leaves "1".
bool TfrmRace::eventFilter(QObject* watched, QEvent* event) {
    if (watched == code_ && event->type() == QEvent::KeyPress) {
        // The code takes 0-9 and A-F only; any other typed character deletes the one
        // before the cursor.
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (text.size() == 1 && text.at(0).isPrint()) {
            const QChar c = text.at(0);
            if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F')))) {
                code_->backspace();
                return true;
            }
        }
    }
    // A right-button release makes the race under the pointer current, when there is one. It then
    // shows the actions list 30 pixels right and 10 down from the pointer and consumes the event.
    // Any other button release hides the list and lets the click go on to the grid.
    if (watched == races_.view->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            const QModelIndex under = races_.view->indexAt(mouse->position().toPoint());
            if (under.isValid()) races_.view->setCurrentIndex(under);
            const QPoint at = races_.view->viewport()->mapTo(racePanel_, mouse->position().toPoint());
            actions_->move(at + QPoint(30, 10));
            actions_->show();
            actions_->raise();
            return true;
        }
        actions_->hide();
    }
    return QWidget::eventFilter(watched, event);
}
