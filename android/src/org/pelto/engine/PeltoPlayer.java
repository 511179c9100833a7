package org.pelto.engine;

import android.app.Activity;

/**
 * The engine's side of the Java bridge: the running activity, for the native code to call, and the
 * way back from Java to the game's scene objects.
 */
public final class PeltoPlayer {
    /** The activity in front; read anew by every native call, since Android recreates activities. */
    public static volatile Activity currentActivity;

    private PeltoPlayer() {}

    /**
     * Sends a message with one text argument to the game's scene objects named {@code objectName}
     * (every component on them that knows {@code method} gets it). Safe from any thread: off the
     * game's own thread the message waits for the game's next frame. Null strings go as "".
     */
    public static void SendMessage(String objectName, String method, String argument) {
        nativeSendMessage(orEmpty(objectName), orEmpty(method), orEmpty(argument));
    }

    private static String orEmpty(String s) {
        return s == null ? "" : s;
    }

    // Registered by the native bridge when it starts.
    private static native void nativeSendMessage(String objectName, String method, String argument);
}
