#pragma once

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

namespace QuilloTest {

// Points HOME and the XDG folders at a fresh temporary folder for the life of
// the test process, so no test reads or writes the user's own files.
class IsolatedEnvironment {
public:
    IsolatedEnvironment();
    QString root() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// The temporary root of the running test's environment.
QString root();

} // namespace QuilloTest

// A test main that isolates the environment before the application exists.
#define QUILLO_TEST_MAIN(TestClass)                                 \
    int main(int argc, char** argv)                                 \
    {                                                               \
        QuilloTest::IsolatedEnvironment environment;                \
        QApplication app(argc, argv);                               \
        app.setQuitOnLastWindowClosed(false);                       \
        TestClass test;                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                  \
        return QTest::qExec(&test, argc, argv);                     \
    }
