/*
 * Builds the Setup page's widgets and ties them to the stored settings. The first non-spontaneous
 * show calls loadFromDatabase, which fills the club list and the fields and sets loaded_. Closing
 * the page then passes form() to saveSetup at most once, guarded by saved_. It is skipped when
 * nothing was loaded or when a backup was restored. The club list's choice decides whether the
 * name and abbreviation can be edited: "Custom" unlocks them, and a listed club fills them in and
 * locks them. The backup buttons ask the prompter for a file. Loading a backup stops background
 * work first and ends the program once the restore succeeds.
 */
#include "setup_page.h"
#include "column_limits.h"

#include "club_picture.h"
#include "club_restore.h"
#include "club_options.h"
#include "club_queries.h"
#include "dm_lcxs.h"
#include "flight_math.h"
#include "prompter.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// This is the club list's second item, after "Custom". Choosing it changes nothing.
const char* const kSeparator = "------------";

QLabel* label(const QString& text, QWidget* parent)
{
    return new QLabel(text, parent);
}

QLineEdit* edit(const char* name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

} // namespace

TfrmSetup::TfrmSetup(const ClubContext& context, QWidget* parent)
    : QWidget(parent), context_(context)
{
    setObjectName("frmSetup");
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel("Setup", this);
    QFont hf = heading->font();
    hf.setPointSize(hf.pointSize() + 10);
    hf.setBold(true);
    heading->setFont(hf);
    layout->addWidget(heading);

    auto* body = new QHBoxLayout;
    layout->addLayout(body, 1);
    auto* left = new QVBoxLayout;
    body->addLayout(left, 2);

    auto* assoc = new QFormLayout;
    edtAssociation_ = edit("edtAssociation", this);
    assoc->addRow(label("Association :", this), edtAssociation_);
    left->addLayout(assoc);

    auto* address = new QGroupBox("Club address :", this);
    address->setObjectName("gbClubAddress");
    auto* grid = new QGridLayout(address);
    edtClubName_ = edit("edtClubName", address);
    edtClubAbbt_ = edit("edtClubAbbt", address);
    cbbClubName_ = new QComboBox(address);
    cbbClubName_->setObjectName("cbbClubName");
    edtClubStreet_ = edit("edtClubStreet", address);
    edtClubToneCity_ = edit("edtClubToneCity", address);
    edtPostCode_ = edit("edtPostCode", address);
    // limitToColumn is given the LCX_ClubData column that each field is saved into.
    limitToColumn(edtAssociation_, "LCX_ClubData", "AssociationCode");
    limitToColumn(edtClubName_, "LCX_ClubData", "ClubName");
    limitToColumn(edtClubAbbt_, "LCX_ClubData", "ClubID");
    limitToColumn(edtClubStreet_, "LCX_ClubData", "Street");
    limitToColumn(edtClubToneCity_, "LCX_ClubData", "City");
    limitToColumn(edtPostCode_, "LCX_ClubData", "PostCode");
    cbbLangue_ = new QComboBox(address);
    cbbLangue_->setObjectName("cbbLangue");
    // There is only one language entry, so loadFromDatabase shows any other stored index as 0.
    cbbLangue_->addItem("English");
    cbbMode_ = new QComboBox(address);
    cbbMode_->setObjectName("cbbMode");
    // The mode is stored as this index: 0 is m/min and 1 is yds/min.
    cbbMode_->addItems({"m/min", "yds/min"});
    grid->addWidget(label("Name :", address), 0, 0);
    grid->addWidget(edtClubName_, 0, 1, 1, 2);
    grid->addWidget(label("Club Abbreviation :", address), 1, 0);
    grid->addWidget(edtClubAbbt_, 1, 1);
    grid->addWidget(cbbClubName_, 1, 2);
    grid->addWidget(label("Street :", address), 2, 0);
    grid->addWidget(edtClubStreet_, 2, 1, 1, 2);
    grid->addWidget(label("Town/City", address), 3, 0);
    grid->addWidget(edtClubToneCity_, 3, 1, 1, 2);
    grid->addWidget(label("Post Code :", address), 4, 0);
    grid->addWidget(edtPostCode_, 4, 1, 1, 2);
    grid->addWidget(label("Langue :", address), 5, 0);
    grid->addWidget(cbbLangue_, 5, 1, 1, 2);
    grid->addWidget(label("Mode :", address), 6, 0);
    grid->addWidget(cbbMode_, 6, 1, 1, 2);
    left->addWidget(address);

    auto* system = new QGroupBox("System datail :", this);
    system->setObjectName("gbSystem");
    auto* sys = new QGridLayout(system);
    sys->addWidget(label("Program Version :", system), 0, 0);
    sys->addWidget(label("V6.0", system), 0, 1);
    sys->addWidget(label("Volaro V6  Vervision :", system), 1, 0);
    sys->addWidget(label("V6.0", system), 1, 1);
    left->addWidget(system);

    auto* backup = new QGroupBox("Backup databases :", this);
    backup->setObjectName("gbBackup");
    auto* bl = new QGridLayout(backup);
    bl->addWidget(label("What is the maximum age", backup), 0, 0, 1, 4);
    bl->addWidget(label("of then databases backup ? ", backup), 1, 0);
    edtDay_ = edit("edtDay", backup);
    // loadFromDatabase replaces this "0" with the stored age, or with empty text when no age is
    // stored.
    edtDay_->setText("0");
    edtDay_->setMaximumWidth(60);
    bl->addWidget(edtDay_, 1, 1);
    // The up-down control: steps the number in the field between 0 and 100.
    auto* updown = new QWidget(backup);
    updown->setObjectName("UpDown1");
    auto* ud = new QVBoxLayout(updown);
    ud->setContentsMargins(0, 0, 0, 0);
    ud->setSpacing(0);
    auto* up = new QToolButton(updown);
    up->setObjectName("btnDayUp");
    up->setArrowType(Qt::UpArrow);
    up->setFixedSize(18, 11);
    auto* down = new QToolButton(updown);
    down->setObjectName("btnDayDown");
    down->setArrowType(Qt::DownArrow);
    down->setFixedSize(18, 11);
    ud->addWidget(up);
    ud->addWidget(down);
    bl->addWidget(updown, 1, 2);
    bl->addWidget(label("Day", backup), 1, 3);
    auto* btnLoad = new QPushButton("Load Backup", backup);
    btnLoad->setObjectName("btnLoadBackup");
    auto* btnBack = new QPushButton("Back Now", backup);
    btnBack->setObjectName("btnBackNow");
    bl->addWidget(btnLoad, 2, 0);
    bl->addWidget(btnBack, 2, 1, 1, 3);
    bl->setColumnStretch(4, 1);
    left->addWidget(backup);

    // Federation rules, beyond the club's own: where distances are measured, and results
    // that lock themselves once printed as official.
    auto* federation = new QGroupBox("Federation :", this);
    federation->setObjectName("gbFederation");
    auto* fl = new QGridLayout(federation);
    cbbDistMethod_ = new QComboBox(federation);
    cbbDistMethod_->setObjectName("cbbDistMethod");
    // Order matters: form() and loadFromDatabase both treat index 1 as the ellipsoid and index 0
    // as flat.
    cbbDistMethod_->addItems({club::DistanceMethodName(club::DistanceMethod::Flat),
                              club::DistanceMethodName(club::DistanceMethod::Ellipsoid)});
    chkLockOfficial_ = new QCheckBox("Lock results when printed as official", federation);
    chkLockOfficial_->setObjectName("chkLockOfficial");
    chkLockPublish_ = new QCheckBox("Lock results when published", federation);
    chkLockPublish_->setObjectName("chkLockPublish");
    fl->addWidget(label("Distances :", federation), 0, 0);
    fl->addWidget(cbbDistMethod_, 0, 1);
    fl->addWidget(chkLockOfficial_, 1, 0, 1, 2);
    fl->addWidget(chkLockPublish_, 2, 0, 1, 2);
    fl->setColumnStretch(2, 1);
    left->addWidget(federation);
    left->addStretch();

    auto* picture = new QLabel(this);
    picture->setObjectName("imgSetup");
    picture->setPixmap(clubPicture(QSize(360, 240)));
    body->addWidget(picture, 1, Qt::AlignTop);

    // textEdited fires only for the user's typing, not for setText, so the upper-casing does not
    // trigger itself again. The cursor is put back because setText moves it to the end.
    connect(edtClubAbbt_, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int pos = edtClubAbbt_->cursorPosition();
        edtClubAbbt_->setText(t.toUpper());
        edtClubAbbt_->setCursorPosition(pos);
    });
    // activated fires only when the user picks an item, not on setCurrentIndex. Filling the page
    // therefore never locks the name fields.
    connect(cbbClubName_, &QComboBox::activated, this, &TfrmSetup::cbbClubNameChange);
    connect(up, &QToolButton::clicked, this, [this] { stepDays(1); });
    connect(down, &QToolButton::clicked, this, [this] { stepDays(-1); });
    connect(btnBack, &QPushButton::clicked, this, &TfrmSetup::btnBackNowClick);
    connect(btnLoad, &QPushButton::clicked, this, &TfrmSetup::btnLoadBackupClick);
}

void TfrmSetup::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, such as un-minimising. Only the first show
    // the program drives loads the fields, so later shows keep the user's edits.
    if (!event->spontaneous() && !loaded_)
        loadFromDatabase();
}

void TfrmSetup::loadFromDatabase()
{
    // loaded_ is set before any query, so it stays set even when a query below throws.
    loaded_ = true;
    // "Custom" sits at index 0 and the separator at 1, so clubs start at index 2.
    // cbbClubNameChange relies on that offset.
    cbbClubName_->clear();
    cbbClubName_->addItem("Custom");
    cbbClubName_->addItem(kSeparator);
    try {
        for (const ClubMapRow& c : selectClubMap(*context_.dm))
            cbbClubName_->addItem(c.clubName, c.clubId);
        // No choice until the user makes one: leaving the page untouched must not act as
        // "Custom" and add the shown club again.
        cbbClubName_->setCurrentIndex(-1);
        if (const auto row = firstClubData(*context_.dm)) {
            edtAssociation_->setText(row->associationCode);
            edtClubName_->setText(row->clubName);
            edtClubAbbt_->setText(row->clubId);
            edtClubStreet_->setText(row->street);
            edtClubToneCity_->setText(row->city);
            edtPostCode_->setText(row->postCode);
            // A stored index outside the list falls back to 0. For example, language 3 with one
            // entry shows as 0.
            cbbLangue_->setCurrentIndex(row->language >= 0 && row->language < cbbLangue_->count() ? row->language : 0);
            cbbMode_->setCurrentIndex(row->mode >= 0 && row->mode < cbbMode_->count() ? row->mode : 0);
            // A null age shows as an empty field, which saveSetup stores back as empty.
            edtDay_->setText(row->dbBackupDays.isNull() ? QString() : QString::number(row->dbBackupDays.toInt()));
        }
        // The options are read apart from the settings row, so they load even when no row exists.
        cbbDistMethod_->setCurrentIndex(clubopt::clubDistanceOnEllipsoid(*context_.dm) ? 1 : 0);
        chkLockOfficial_->setChecked(clubopt::lockOnOfficial(*context_.dm));
        chkLockPublish_->setChecked(clubopt::lockOnPublish(*context_.dm));
    } catch (const DbError& e) {
        // If a query throws, the fields already filled keep their values and the rest keep what
        // they showed before.
        context_.prompter->error(e.message());
    }
}

void TfrmSetup::cbbClubNameChange(int index)
{
    const QString text = cbbClubName_->itemText(index);
    // "Custom" unlocks the name and abbreviation. saveSetup will then add them to the club list as
    // a new club.
    if (text == "Custom") {
        edtClubName_->setEnabled(true);
        edtClubAbbt_->setEnabled(true);
        edtClubName_->setFocus();
        return;
    }
    if (text == kSeparator)
        return;
    try {
        // The row by position in the list, so two clubs with one name stay apart.
        const QList<ClubMapRow> clubs = selectClubMap(*context_.dm);
        // Subtracting 2 skips "Custom" and the separator, so index 2 is the first club. The list
        // is read again here, so the position matches only while the club list keeps the rows and
        // order it had at load.
        const int row = index - 2;
        if (row >= 0 && row < clubs.size()) {
            edtClubName_->setText(clubs[row].clubName);
            edtClubAbbt_->setText(clubs[row].clubId);
        }
    } catch (const DbError& e) {
        context_.prompter->error(e.message());
    }
    // The fields are locked even when the read failed.
    edtClubName_->setEnabled(false);
    edtClubAbbt_->setEnabled(false);
}

void TfrmSetup::stepDays(int delta)
{
    bool ok = false;
    // Text that is not a number counts as 0, so "abc" stepped up gives 1.
    int days = edtDay_->text().trimmed().toInt(&ok);
    if (!ok)
        days = 0;
    // The result is held between 0 and 100. A typed 150 stepped down gives 100, and 100 stepped up
    // stays 100.
    edtDay_->setText(QString::number(qBound(0, days + delta, 100)));
}

SetupForm TfrmSetup::form() const
{
    SetupForm f;
    f.association = edtAssociation_->text();
    f.clubName = edtClubName_->text();
    f.clubAbbreviation = edtClubAbbt_->text();
    // When nothing has been chosen since load, the index is -1 and the text is empty, so saveSetup
    // takes its non-"Custom" branch.
    f.clubListText = cbbClubName_->currentText();
    f.street = edtClubStreet_->text();
    f.city = edtClubToneCity_->text();
    f.postCode = edtPostCode_->text();
    // A combo with no current item reports -1, which is stored as 0.
    f.language = qMax(0, cbbLangue_->currentIndex());
    f.mode = qMax(0, cbbMode_->currentIndex());
    f.backupDaysText = edtDay_->text();
    f.distanceOnEllipsoid = cbbDistMethod_->currentIndex() == 1;
    f.lockOnOfficial = chkLockOfficial_->isChecked();
    f.lockOnPublish = chkLockPublish_->isChecked();
    return f;
}

void TfrmSetup::closeEvent(QCloseEvent* event)
{
    // After a restore the file under the connection is the restored one: leaving the page
    // must not write this page's fields into it.
    if (loaded_ && !saved_ && !restored_) {
        // saved_ is set before the call, so a second close never saves again, even if this save
        // failed.
        saved_ = true;
        saveSetup(*context_.dm, form(), *context_.prompter);
    }
    QWidget::closeEvent(event);
}

void TfrmSetup::btnBackNowClick()
{
    const QString name = context_.prompter->saveFileName("Access BackUp files (*.Bak)|*.Bak",
                                                                   context_.paths.backupDir());
    if (name.isEmpty())
        return;
    // The date is taken at the click, and manualBackup adds it to the chosen name.
    manualBackup(*context_.dm, name, QDate::currentDate(), *context_.prompter);
}

void TfrmSetup::btnLoadBackupClick()
{
    const QString name = context_.prompter->openFileName("Access BackUp files (*.Bak)|*.Bak",
                                                                   context_.paths.backupDir());
    if (name.isEmpty())
        return;
    // The callbacks in the context may be empty, so each one is checked before it is called.
    if (context_.stopBackgroundWork)
        context_.stopBackgroundWork();
    if (restoreClubFromBackup(*context_.dm, context_.paths, name, *context_.prompter)) {
        // restored_ stops closeEvent from writing this page's fields over the restored data.
        restored_ = true;
        if (context_.endProgram)
            context_.endProgram();
    }
}
