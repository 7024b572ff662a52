#pragma once

// Synthesised key presses into the window that has the keyboard.
//
// On X11 this is the XTEST extension: the key codes come from the current
// keyboard map, so Ctrl+V is right whatever the layout.
class KeySynth {
public:
    virtual ~KeySynth() = default;

    static KeySynth& shared();
    // Tests install a fake (the caller keeps ownership; null restores the real one).
    static void setShared(KeySynth* synth);

    // Control down, V down, V up, Control up. False when nothing could be sent.
    virtual bool sendPaste() = 0;
};
