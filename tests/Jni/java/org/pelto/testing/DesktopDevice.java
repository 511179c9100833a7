package org.pelto.testing;

import android.app.Activity;
import android.content.Intent;
import android.content.res.Resources;
import android.os.Build;
import android.os.SystemClock;
import android.os.Vibrator;

import org.pelto.engine.PeltoPlayer;
import org.pelto.game.PeltoPlayerActivity;

/** What the native tests set up on the desktop's stand-in phone and read back from it. */
public final class DesktopDevice {
    private DesktopDevice() {}

    /** Starts the game's activity as Android would and makes it the running one. */
    public static PeltoPlayerActivity launch() {
        PeltoPlayerActivity activity = new PeltoPlayerActivity();
        activity.launchForDesktop();
        return activity;
    }

    /** A fresh phone: no running activity, no apps, nothing played or started. */
    public static void reset() {
        PeltoPlayer.currentActivity = null;
        Build.VERSION.SDK_INT = 0;
        SystemClock.elapsedRealtime = 0;
        Resources.display.widthPixels = 0;
        Resources.display.heightPixels = 0;
        Resources.display.density = 1f;
        Activity.installedPackages.clear();
        synchronized (Activity.startedIntents) {
            Activity.startedIntents.clear();
        }
        takeVibrations();
    }

    public static void setSdkInt(int level) {
        Build.VERSION.SDK_INT = level;
    }

    public static void setDisplay(int widthPixels, int heightPixels, float density) {
        Resources.display.widthPixels = widthPixels;
        Resources.display.heightPixels = heightPixels;
        Resources.display.density = density;
    }

    public static void setElapsedRealtime(long milliseconds) {
        SystemClock.elapsedRealtime = milliseconds;
    }

    public static void install(String packageName) {
        Activity.installedPackages.add(packageName);
    }

    /** What the vibrator played since the last call, one line each. */
    public static String takeVibrations() {
        synchronized (Vibrator.played) {
            String lines = String.join("\n", Vibrator.played);
            Vibrator.played.clear();
            return lines;
        }
    }

    /** The activities started since the last call, one line each. */
    public static String takeStartedIntents() {
        StringBuilder lines = new StringBuilder();
        synchronized (Activity.startedIntents) {
            for (Intent intent : Activity.startedIntents) {
                lines.append(lines.length() == 0 ? "" : "\n").append(intent);
            }
            Activity.startedIntents.clear();
        }
        return lines.toString();
    }

    /** Sends a message to the game from a Java thread of its own and waits for that thread to end. */
    public static void sendFromAnotherThread(final String objectName, final String method, final String argument)
            throws InterruptedException {
        Thread thread = new Thread(() -> PeltoPlayer.SendMessage(objectName, method, argument), "desktop-ui");
        thread.start();
        thread.join();
    }
}
