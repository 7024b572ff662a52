#include "platform/Sounds.h"

#ifdef QUILLO_HAVE_CANBERRA
#include <canberra.h>
#endif

namespace Sounds {

namespace {
std::function<void(const QString&)> g_player;

#ifdef QUILLO_HAVE_CANBERRA
ca_context* context()
{
    // Created once; a context that cannot be created stays null and the
    // program stays silent.
    static ca_context* ctx = [] {
        ca_context* c = nullptr;
        if (ca_context_create(&c) != CA_SUCCESS)
            return static_cast<ca_context*>(nullptr);
        ca_context_change_props(c, CA_PROP_APPLICATION_NAME, "Quillo", nullptr);
        return c;
    }();
    return ctx;
}
#endif
} // namespace

void play(const QString& name)
{
    if (g_player) {
        g_player(name);
        return;
    }
#ifdef QUILLO_HAVE_CANBERRA
    if (ca_context* c = context()) {
        const QByteArray id = name.toUtf8();
        // Asynchronous: canberra plays on its own thread and returns at once.
        ca_context_play(c, 0, CA_PROP_EVENT_ID, id.constData(), nullptr);
    }
#endif
}

void setPlayerForTesting(std::function<void(const QString&)> player)
{
    g_player = std::move(player);
}

} // namespace Sounds
