/*
 * Caps an entry field's maxLength at its column's schema width and only ever narrows it; a combo
 * box without a line edit is left as it is.
 */
#include "column_limits.h"

#include "club_schema.h"

#include <QComboBox>
#include <QLineEdit>

void limitToColumn(QLineEdit* field, const char* table, const char* column)
{
    const int width = columnWidth(QLatin1String(table), QLatin1String(column));
    Q_ASSERT_X(width > 0, "limitToColumn", column);
    if (width > 0 && (field->maxLength() <= 0 || field->maxLength() > width))
        field->setMaxLength(width);
}

void limitToColumn(QComboBox* editableBox, const char* table, const char* column)
{
    if (QLineEdit* edit = editableBox->lineEdit())
        limitToColumn(edit, table, column);
}
