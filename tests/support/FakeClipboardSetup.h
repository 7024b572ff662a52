#pragma once

#include "platform/Defaults.h"
#include "platform/Pasteboard.h"
#include "platform/Workspace.h"
#include "support/FakePasteboard.h"
#include "support/FakeWorkspace.h"
#include "support/TestMain.h"

#include <QTemporaryDir>

// What a clipboard-history test stands on: a fake clipboard and workspace
// installed as the program's own, a fresh history folder, and the history
// settings at their defaults. Undone when it goes.
struct FakeClipboardSetup {
    FakeClipboardSetup()
        : folder(QuilloTest::root() + "/historyXXXXXX")
    {
        Pasteboard::setGeneral(&board);
        Workspace::setShared(&workspace);
        Defaults::standard().remove("panoSinir");
        Defaults::standard().remove("panoDuraklat");
    }
    ~FakeClipboardSetup()
    {
        Pasteboard::setGeneral(nullptr);
        Workspace::setShared(nullptr);
    }

    FakePasteboard board;
    FakeWorkspace workspace;
    QTemporaryDir folder;
};
