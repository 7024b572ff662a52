#pragma once

#include <QObject>
#include <QString>
#include <optional>

// Screenshots: of an area, a window or the whole screen.
class Capture : public QObject {
    Q_OBJECT
public:
    enum class Kind { Area, Window, Full };
    // "alan", "pencere", "tam".
    static QString kindText(Kind kind);
    static std::optional<Kind> kindFromText(const QString& text);

    static Capture& shared();

    void start(Kind kind);

private:
    Capture() = default;
};
