#include "platform/Sounds.h"

#ifdef QUILLO_HAVE_CANBERRA
#include <QThreadPool>
#include <canberra.h>
#include <dlfcn.h>
#endif

namespace Sounds {

namespace {
std::function<void(const QString&)> g_player;

#ifdef QUILLO_HAVE_CANBERRA
// libcanberra, loaded at the first sound rather than with the program: it
// and the six libraries it brings (vorbis, ogg, tdb…) cost every start of
// the program, and every `quillo URL` that only hands a command over,
// about a millisecond of binding. Missing, the program stays silent.
struct Canberra {
    decltype(&ca_context_create) create = nullptr;
    decltype(&ca_context_change_props) changeProps = nullptr;
    decltype(&ca_context_play) play = nullptr;
    ca_context* context = nullptr;
};

const Canberra& canberra()
{
    // Loaded once; a library or context that cannot be had stays null.
    static const Canberra loaded = [] {
        Canberra c;
        void* library = dlopen("libcanberra.so.0", RTLD_LAZY | RTLD_LOCAL);
        if (!library)
            return c;
        c.create = reinterpret_cast<decltype(c.create)>(dlsym(library, "ca_context_create"));
        c.changeProps = reinterpret_cast<decltype(c.changeProps)>(dlsym(library, "ca_context_change_props"));
        c.play = reinterpret_cast<decltype(c.play)>(dlsym(library, "ca_context_play"));
        if (!c.create || !c.changeProps || !c.play || c.create(&c.context) != CA_SUCCESS) {
            c.context = nullptr;
            return c;
        }
        c.changeProps(c.context, CA_PROP_APPLICATION_NAME, "Quillo", nullptr);
        return c;
    }();
    return loaded;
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
    // Canberra plays on a thread of its own, but opening the device and
    // reading the sound before that take milliseconds (tens the first
    // time, with the library loaded): never on the caller's thread. One
    // thread, so sounds keep their order.
    static QThreadPool* player = [] {
        auto* pool = new QThreadPool();
        pool->setMaxThreadCount(1);
        return pool;
    }();
    player->start([id = name.toUtf8()] {
        const Canberra& c = canberra();
        if (c.context)
            c.play(c.context, 0, CA_PROP_EVENT_ID, id.constData(), nullptr);
    });
#endif
}

void setPlayerForTesting(std::function<void(const QString&)> player)
{
    g_player = std::move(player);
}

} // namespace Sounds
