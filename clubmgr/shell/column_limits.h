#pragma once

class QComboBox;
class QLineEdit;

// Limits an entry field to the width of the text column it is stored in, as the club schema
// gives it (club_schema.h), so no form types the widths again and no text is longer than
// the database keeps. A field whose own rule is narrower keeps that rule.
void limitToColumn(QLineEdit* field, const char* table, const char* column);
void limitToColumn(QComboBox* editableBox, const char* table, const char* column);
