/*
 * The loft entry form builds personal, loft and notes groups with Save and Cancel buttons.
 * startNew fills it blank for a new loft and startEdit fills it from a stored row. save() gathers
 * the fields through entered() and passes them, with the row kept by startEdit, to saveLoft. On
 * success it emits saved; when another seat changed the loft it shows the stored values again, or
 * emits loftGone when the loft no longer exists. editing_ is the shared state: startEdit sets it,
 * startNew clears it, and save and showStoredAgain read it.
 */
#include "loft_form_panel.h"
#include "column_limits.h"

#include "dm_lcxs.h"
#include "loft_register.h"
#include "prompter.h"
#include "upper_case.h"

#include <QDateTime>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace members {

namespace {

// One letter (upper case), three digits, "'", two digits, ":", two digits, ".", two
// digits; blanks where nothing was typed.
const QString kCoordinateMask = QStringLiteral(">a000'00:00.00; ");

// Creates a line edit owned by parent and gives it the given object name.
QLineEdit* field(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

}  // namespace

// Returns displayText() rather than text(), which is what gives a stored coordinate the
// separator-and-blank layout described with the declaration.
QString maskedText(const QLineEdit* field)
{
    return field->displayText();
}

// The three groups are stacked vertically. Each text field is bound by limitToColumn to its
// LCX_LoftData column.
LoftFormPanel::LoftFormPanel(const MemberPageContext& context, QWidget* parent)
    : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("pnlNewMember"));
    auto* layout = new QVBoxLayout(this);

    auto* personal = new QGroupBox(QStringLiteral("Personal Details"), this);
    auto* personalForm = new QFormLayout(personal);
    edtName_ = field(personal, "edtName");
    edtStreet_ = field(personal, "edtStreet");
    edtToneCity_ = field(personal, "edtToneCity");
    edtPostCode_ = field(personal, "edtPostCode");
    edtPhone_ = field(personal, "edtPhone");
    limitToColumn(edtName_, "LCX_LoftData", "LoftName");
    limitToColumn(edtStreet_, "LCX_LoftData", "Street");
    limitToColumn(edtToneCity_, "LCX_LoftData", "City");
    limitToColumn(edtPostCode_, "LCX_LoftData", "PostCode");
    limitToColumn(edtPhone_, "LCX_LoftData", "PhoneNo");
    personalForm->addRow(QStringLiteral("Name:"), edtName_);
    personalForm->addRow(QStringLiteral("Street:"), edtStreet_);
    personalForm->addRow(QStringLiteral("Country:"), edtToneCity_);
    personalForm->addRow(QStringLiteral("Post Code:"), edtPostCode_);
    personalForm->addRow(QStringLiteral("Telephone Number:"), edtPhone_);
    layout->addWidget(personal);

    auto* loftBox = new QGroupBox(QStringLiteral("Loft Information"), this);
    auto* loftForm = new QFormLayout(loftBox);
    // Although hidden, this field carries the association code: startNew or startEdit writes it,
    // and entered() copies it into the saved row.
    edtUnionCode_ = field(loftBox, "edtUnionCode");
    edtUnionCode_->setMaxLength(6);   // an association code is at most six characters
    limitToColumn(edtUnionCode_, "LCX_LoftData", "AssociationCode");
    makeUpperCase(edtUnionCode_);
    edtUnionCode_->hide();  // the association comes from the club's settings
    edtSeriesNo_ = field(loftBox, "edtSeriesNo");
    limitToColumn(edtSeriesNo_, "LCX_LoftData", "LoftNo");
    makeUpperCase(edtSeriesNo_);
    medtLoftLon_ = field(loftBox, "medtLoftLon");
    medtLoftLat_ = field(loftBox, "medtLoftLat");
    // The same mask serves longitude and latitude. The '>' in the mask upper-cases letters, so
    // typing e121 shows E121, matching the example labels beside the fields.
    for (QLineEdit* coordinate : {medtLoftLon_, medtLoftLat_})
        coordinate->setInputMask(kCoordinateMask);
    // Puts a field and its example label in one horizontal row, so the form layout treats the pair
    // as a single field.
    auto withExample = [loftBox](QLineEdit* edit, const char* example) {
        auto* row = new QHBoxLayout;
        row->addWidget(edit);
        row->addWidget(new QLabel(QString::fromLatin1(example), loftBox));
        return row;
    };
    loftForm->addRow(QStringLiteral("Loft Number:"), edtSeriesNo_);
    loftForm->addRow(QStringLiteral("Lontitude :"), withExample(medtLoftLon_, "(E121'23:24.33)"));
    loftForm->addRow(QStringLiteral("Latitude :"), withExample(medtLoftLat_, "(N024'22:30.44)"));
    layout->addWidget(loftBox);

    auto* notes = new QGroupBox(QStringLiteral("Notes"), this);
    auto* notesLayout = new QVBoxLayout(notes);
    mmoNote_ = new QPlainTextEdit(notes);
    mmoNote_->setObjectName(QStringLiteral("mmoNote"));
    notesLayout->addWidget(mmoNote_);
    // Stretch factor 1 gives the notes group the spare height, since the other groups are added
    // with 0.
    layout->addWidget(notes, 1);

    auto* buttons = new QHBoxLayout;
    auto* btnSave = new QPushButton(QStringLiteral("Save"), this);
    btnSave->setObjectName(QStringLiteral("btnMemSave"));
    auto* btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnMemCancel"));
    buttons->addStretch(1);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);

    connect(btnSave, &QPushButton::clicked, this, &LoftFormPanel::save);
    // Cancel only emits cancelled and leaves the typed values in place; the page decides which
    // panel to show next.
    connect(btnCancel, &QPushButton::clicked, this, &LoftFormPanel::cancelled);
}

void LoftFormPanel::startNew(const QString& associationCode)
{
    // Every field is cleared except the hidden association code, which takes the club's code
    // passed in.
    for (QLineEdit* edit : {edtName_, edtStreet_, edtToneCity_, edtPostCode_, edtPhone_, edtSeriesNo_,
                            medtLoftLon_, medtLoftLat_})
        edit->clear();
    mmoNote_->clear();
    edtUnionCode_->setText(associationCode);
    // The loft number stays typeable for a new loft. Resetting editing_ makes save() take
    // saveLoft's insert path, which refuses a number already in the register.
    edtSeriesNo_->setEnabled(true);
    editing_.reset();
    edtName_->setFocus();
}

// Copies each stored column into its field and keeps the whole row in editing_. saveLoft updates
// only while the stored loft still holds these values, so a change by another seat after this
// point makes the save refused. The loft number is disabled because it is the key the save looks
// up.
void LoftFormPanel::startEdit(const LoftRow& loft)
{
    edtUnionCode_->setText(loft.associationCode);
    edtSeriesNo_->setText(loft.loftNo);
    edtName_->setText(loft.loftName);
    edtStreet_->setText(loft.street);
    edtToneCity_->setText(loft.city);
    edtPostCode_->setText(loft.postCode);
    edtPhone_->setText(loft.phoneNo);
    medtLoftLon_->setText(loft.loftLon);
    medtLoftLat_->setText(loft.loftLat);
    mmoNote_->setPlainText(loft.notes);
    edtSeriesNo_->setEnabled(false);
    editing_ = loft;
    edtName_->setFocus();
}

// Plain fields are read with text(), the coordinates with maskedText, and the notes as plain text;
// saveLoft removes the notes' line breaks later.
LoftRow LoftFormPanel::entered() const
{
    LoftRow l;
    l.associationCode = edtUnionCode_->text();
    l.loftNo = edtSeriesNo_->text();
    l.loftName = edtName_->text();
    l.street = edtStreet_->text();
    l.city = edtToneCity_->text();
    l.postCode = edtPostCode_->text();
    l.phoneNo = edtPhone_->text();
    l.loftLon = maskedText(medtLoftLon_);
    l.loftLat = maskedText(medtLoftLat_);
    l.notes = mmoNote_->toPlainText();
    return l;
}

// The time of the click is passed as the save time. A refusal for a missing number or name, or for
// a duplicate number, only shows the message and leaves the form as typed. A DbError does the same
// through the error prompt. Only a successful save emits saved.
void LoftFormPanel::save()
{
    try {
        const LoftSaveResult r = saveLoft(*context_.club.dm, entered(), QDateTime::currentDateTime(), editing_);
        if (!r.saved) {
            context_.club.prompter->message(r.message);
            if (r.changedElsewhere)
                showStoredAgain();
            return;
        }
    } catch (const DbError& e) {
        context_.club.prompter->error(e.message());
        return;
    }
    emit saved();
}

// saveLoft sets changedElsewhere only on its editing path, so editing_ holds the loft number here.
// If the loft still exists, startEdit replaces both the fields and editing_ with its current
// values, so the next save compares against them. If the loft has gone, loftGone is emitted; a
// read error leaves the form untouched.
void LoftFormPanel::showStoredAgain()
{
    const QString loftNo = editing_ ? editing_->loftNo : QString();
    std::optional<LoftRow> current;
    try {
        current = findLoft(*context_.club.dm, loftNo);
    } catch (const DbError& e) {
        context_.club.prompter->error(e.message());
        return;
    }
    if (current)
        startEdit(*current);
    else
        emit loftGone();
}

}  // namespace members
