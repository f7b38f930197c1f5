// "Marking": enters pigeons for a race with the ring reader; each ring gets a fresh
// random code that the race entry keeps.
#pragma once

#include "clockop_shared.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QTimer;

namespace clockops {

class ClockGrid;

class MarkingPage : public QWidget {
    Q_OBJECT
public:
    MarkingPage(ClockOpShared &shared, QWidget *parent = nullptr);

    void enterPage();
    QTimer *timer() const { return MarkTimer1; }

public slots:
    void cbbRaceCodeClick();
    void MarkTimer1Timer();

private:
    void reloadGrid();

    ClockOpShared &s_;
    QComboBox *cbbRaceCode;
    ClockGrid *dbgrdMarking;
    QTimer *MarkTimer1;
    QLabel *lblReaderState; // "no reader answering on PORT" while the reader is silent
    bool polling_ = false;
    bool pollAgain_ = false;
};

} // namespace clockops
