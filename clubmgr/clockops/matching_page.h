// "Matching": ties an electronic ring to a pigeon of the register.
#pragma once

#include "clockop_shared.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QTimer;

namespace clockops {

class ClockGrid;
struct RingOutcome;

class MatchingPage : public QWidget {
    Q_OBJECT
public:
    MatchingPage(ClockOpShared &shared, QWidget *parent = nullptr);

    void enterPage();          // fills the member list
    QTimer *timer() const { return MatchTimer1; }

public slots:
    void cbbLoftNoClick();
    void cbbPRingNoChosen();   // a pick or Enter in the ring-number box starts polling
    void MatchTimer1Timer();   // one poll of the reader (on the reader's worker)

private:
    void reloadGrid();
    void showOutcome(const RingOutcome &outcome);

    ClockOpShared &s_;
    QComboBox *cbbLoftNo;
    QComboBox *cbbPRingNo;
    ClockGrid *dbgrdMatching;
    QTimer *MatchTimer1;
    QLabel *lblReaderState; // "no reader answering on PORT" while the reader is silent
    QLabel *lblMatchHint;   // the next step: choose a member, then a pigeon, then hold its ring
    bool polling_ = false;
    bool pollAgain_ = false;
};

} // namespace clockops
