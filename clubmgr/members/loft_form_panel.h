#pragma once
// The loft entry form of the Member page (pnlNewMember): a new loft or an existing one.

#include "loft_register.h"
#include "loft_table.h"
#include "member_page_context.h"

#include <QWidget>

#include <optional>

class QLineEdit;
class QPlainTextEdit;

namespace members {

class LoftFormPanel : public QWidget {
    Q_OBJECT
public:
    LoftFormPanel(const MemberPageContext& context, QWidget* parent);

    // Clears the form for a new loft of this association; the loft number can be typed.
    void startNew(const QString& associationCode);
    // Fills the form from a stored loft; its number cannot be changed.
    void startEdit(const LoftRow& loft);

    LoftRow entered() const;
    void save();

signals:
    void saved();
    void cancelled();
    // The loft being edited was deleted by another seat: the form has nothing left to show.
    void loftGone();

private:
    // After a save refused because another seat changed the loft: its stored values.
    void showStoredAgain();

    MemberPageContext context_;
    // The loft as read when the form was opened for editing; empty for a new loft.
    std::optional<LoftRow> editing_;
    QLineEdit* edtName_ = nullptr;
    QLineEdit* edtStreet_ = nullptr;
    QLineEdit* edtToneCity_ = nullptr;
    QLineEdit* edtPostCode_ = nullptr;
    QLineEdit* edtPhone_ = nullptr;
    QLineEdit* edtUnionCode_ = nullptr;
    QLineEdit* edtSeriesNo_ = nullptr;
    QLineEdit* medtLoftLon_ = nullptr;
    QLineEdit* medtLoftLat_ = nullptr;
    QPlainTextEdit* mmoNote_ = nullptr;
};

// The text a masked coordinate field stores: separators kept, unfilled places blank
// (an untouched loft field gives "    '  :  .  ").
QString maskedText(const QLineEdit* field);

}  // namespace members
