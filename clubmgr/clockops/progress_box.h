// The progress dialog of a long clock step: "record 812 of 2,000" with Cancel, fed by the
// clock session's progress and cancelling it. The page is disabled while it lives.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QProgressDialog;
#include <QWidget>

namespace clockops {

class ClockSession;

class ProgressBox : public QObject {
    Q_OBJECT
public:
    // `noun` names the unit counted ("record", "tag").
    ProgressBox(ClockSession &session, const QString &noun, QWidget *parent);
    ~ProgressBox() override;

    // The label for a count: "record 812 of 2,000".
    static QString countText(const QString &noun, int done, int total);

private:
    void show(int done, int total);

    ClockSession &session_;
    QString noun_;
    QPointer<QProgressDialog> dialog_;
    QPointer<QWidget> page_;
};

} // namespace clockops
