// "UpLoad Timer Result": reads a member's clock back after the race.
#pragma once

#include "clockop_shared.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QTimer;

namespace clockops {

class ClockGrid;
struct ReadOutcome;

class UploadPage : public QWidget {
    Q_OBJECT
public:
    UploadPage(ClockOpShared &shared, QWidget *parent = nullptr);
    void enterPage();
    // Exposes the polling timer to code outside the page; stopping it ends the polling until the
    // next race pick starts it again.
    QTimer *timer() const { return ClockUPLTimer1; }

public slots:
    void cbbTimer_UPLClick();
    void ClockUPLTimer1Timer();
    void btnPrintClick();

private:
    void showResults(bool thenByBackTime);
    void finishReadOut(const ReadOutcome &read);

    ClockOpShared &s_;
    QComboBox *cbbTimer_UPL;
    ClockGrid *dbgrdTimerUPL;
    QLabel *lblTimerRseultSum;
    QPushButton *btnPrint;
    QTimer *ClockUPLTimer1;
    // True from the tick that starts a read-out until that read-out's callback; ticks in between
    // return at once.
    bool reading_ = false;
};

} // namespace clockops
