#include "capture/Capture.h"

QString Capture::kindText(Kind kind)
{
    switch (kind) {
    case Kind::Area:
        return QStringLiteral("alan");
    case Kind::Window:
        return QStringLiteral("pencere");
    case Kind::Full:
        return QStringLiteral("tam");
    }
    return {};
}

std::optional<Capture::Kind> Capture::kindFromText(const QString& text)
{
    for (Kind kind : {Kind::Area, Kind::Window, Kind::Full}) {
        if (kindText(kind) == text)
            return kind;
    }
    return std::nullopt;
}

Capture& Capture::shared()
{
    static Capture* instance = new Capture();
    return *instance;
}

void Capture::start(Kind kind)
{
    Q_UNUSED(kind);
}
