#pragma once

#include <QProcess>
#include <QVariantMap>

namespace QuilloTest {

// Writes the program's settings file ("defaults.json" under the test's own
// home) afresh, replacing any there. It holds what a program that has run
// this version before has stored: onboarding seen ("tanitimGoruldu") and
// this version's first launch made ("sonSurum"), so a launch opens no window
// by itself. Then `more`, each value with its own type (bool, whole number,
// text…) as the program stores it. True once the file is written.
bool seedSettings(const QVariantMap& more = {});

// The real program (QUILLO_BINARY), started by a test, its output going to
// the test's own. A test that has not stopped it leaves it to the QProcess,
// which kills it.
class ProgramUnderTest {
public:
    // Starts it; true once it runs (within `timeoutMs`).
    bool start(int timeoutMs = 30000);

    // True once its launch has run to its end within `timeoutMs`: the
    // permission summary ("izinDurumu") is stored after the shortcuts are
    // grabbed. Events are handled meanwhile.
    bool waitUntilLaunched(int timeoutMs = 20000);

    // Asks it to quit (SIGTERM); killed when it has not ended in 5 s.
    void stop();

    QProcess& process() { return m_process; }

private:
    QProcess m_process;
};

} // namespace QuilloTest
