// Demo devices: the race clock and the ring reader emulated on pseudo-terminals inside
// the program, with a small control window, so a club can try a whole race night without
// hardware. The clock-operation window's modules are pointed at the two emulators.
#pragma once

#include <QString>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QEvent;
class QLabel;
class QSpinBox;
class TdmLCXS;

namespace devsim { class Emulator; }

namespace clockops {

class DemoDevices {
public:
    // Starts both emulators; the clock accepts the club's SysID. Throws std::runtime_error
    // when a pseudo-terminal cannot be made.
    explicit DemoDevices(const QString &sysId);
    ~DemoDevices();

    QString clockPort() const;
    QString readerPort() const;

    // Control verbs of the emulators (see docs/devsim.md); throw on a refused verb.
    std::string clock(const std::string &verb, const std::vector<std::string> &args);
    std::string reader(const std::string &verb, const std::vector<std::string> &args);

private:
    std::unique_ptr<devsim::Emulator> clock_, reader_;
};

// One ring of the demo club: the pigeon's own ring when it has one, else a ring made for it.
struct DemoRing {
    QString pRingNo, uid, identity;
    int randomCode = 0;
    QString loftNo, loftName;
};
QList<DemoRing> DemoRings(TdmLCXS &dm);

// The clock's control status ("race=1A030613 state=3 records=2 tags=12") as sentences
// for the status line.
QString ClockStatusText(const QString &status);

// The random code a pigeon's ring carries now: that of its newest race entry, else the
// one read when the ring was tied.
int CurrentRingCode(TdmLCXS &dm, const QString &pRingNo, int tiedCode);

// The control window: a ring on the reader, arrivals at the clock, the clock's deviation.
class TfrmDemoDevices : public QWidget {
    Q_OBJECT
public:
    TfrmDemoDevices(DemoDevices &devices, TdmLCXS &dm, QWidget *parent = nullptr);

    // Adds "Demo devices" to the window's tool bar, so the control window can be opened
    // again after it was closed.
    void addOpenAction(QWidget *mainWindow);

public slots:
    void refresh();
    void putRing();
    void putForeignRing();
    void takeRingOff();
    void arriveNow();
    void setDeviation();

protected:
    // The lists follow the register: matching and marking change rings and random codes
    // while the user works in the main window.
    bool event(QEvent *event) override;

private:
    void report(const QString &text);
    void fillGrouped(QComboBox *box, bool byUid, const QString &keep);
    const DemoRing *chosen(QComboBox *box) const;

    DemoDevices &devices_;
    TdmLCXS &dm_;
    QList<DemoRing> rings_;
    QComboBox *cbbRing_;
    QComboBox *cbbBird_;
    QSpinBox *spnDeviation_;
    QLabel *lblStatus_;
};

} // namespace clockops
