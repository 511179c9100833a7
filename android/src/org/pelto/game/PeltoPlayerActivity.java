package org.pelto.game;

import android.app.Activity;
import android.content.Intent;
import android.content.pm.ActivityInfo;
import android.net.Uri;
import android.os.Bundle;
import android.os.StrictMode;
import android.os.SystemClock;
import android.util.DisplayMetrics;

import org.pelto.engine.PeltoPlayer;

import java.io.File;

/**
 * The game's activity. The native code calls the running one for the display size, orientation and
 * clock; the share component makes an instance of its own (never attached to a window), so the share
 * calls work through the running activity.
 */
public class PeltoPlayerActivity extends Activity {
    /** The scene object holding the game's share component, and the method that hears the outcome. */
    public static final String SHARE_RECEIVER = "ShareManager";
    public static final String SHARE_RESULT = "OnShareManagerResult";
    public static final String SHARE_DONE = "0";
    public static final String SHARE_FAILED = "1";

    static final String TWITTER_PACKAGE = "com.twitter.android";
    static final String FACEBOOK_PACKAGE = "com.facebook.katana";

    public PeltoPlayerActivity() {}

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        // The image goes to the share target as a file: URI; without a content provider of our own
        // that needs the default VM policy, which refuses file: URIs from Android 7.
        StrictMode.setVmPolicy(new StrictMode.VmPolicy.Builder().build());
        PeltoPlayer.currentActivity = this;
    }

    @Override
    protected void onResume() {
        super.onResume();
        PeltoPlayer.currentActivity = this;
    }

    @Override
    protected void onDestroy() {
        if (PeltoPlayer.currentActivity == this) {
            PeltoPlayer.currentActivity = null;
        }
        super.onDestroy();
    }

    private DisplayMetrics metrics() {
        return getResources().getDisplayMetrics();
    }

    public float getWidthPixels() {
        return metrics().widthPixels;
    }

    public float getHeightPixels() {
        return metrics().heightPixels;
    }

    /** Points are density-independent pixels (dp). */
    public float getPointWidth() {
        DisplayMetrics m = metrics();
        return m.widthPixels / m.density;
    }

    public float getPointHeight() {
        DisplayMetrics m = metrics();
        return m.heightPixels / m.density;
    }

    public void forceOrientationLandscape() {
        setRequestedOrientation(ActivityInfo.SCREEN_ORIENTATION_SENSOR_LANDSCAPE);
    }

    public void forceOrientationPortrait() {
        setRequestedOrientation(ActivityInfo.SCREEN_ORIENTATION_SENSOR_PORTRAIT);
    }

    /** Milliseconds since boot, counting deep sleep. */
    public long elapsedRealtime() {
        return SystemClock.elapsedRealtime();
    }

    /**
     * Opens the posting screen of the named network's app with the message and the image. The third
     * argument is kept for the native side's call and not used. The outcome is "0" once the app's
     * screen opened, "1" when there is no running activity, no image file or no such app: share
     * targets do not tell whether the player really posted.
     */
    public void postTwitterOrFacebook(boolean toTwitter, String message, String unused, String imagePath) {
        Intent intent = shareIntent(message, imagePath);
        if (intent != null) {
            intent.setPackage(toTwitter ? TWITTER_PACKAGE : FACEBOOK_PACKAGE);
        }
        start(intent);
    }

    /** Opens the system share sheet with the message and the image; the outcome as above. */
    public void createChooser(String message, String imagePath) {
        Intent intent = shareIntent(message, imagePath);
        start(intent == null ? null : Intent.createChooser(intent, null));
    }

    private static Intent shareIntent(String message, String imagePath) {
        if (imagePath == null || !new File(imagePath).isFile()) {
            return null;
        }
        Intent intent = new Intent(Intent.ACTION_SEND);
        intent.setType("image/png");
        intent.putExtra(Intent.EXTRA_TEXT, message == null ? "" : message);
        intent.putExtra(Intent.EXTRA_STREAM, Uri.fromFile(new File(imagePath)));
        return intent;
    }

    private static void start(final Intent intent) {
        final Activity host = PeltoPlayer.currentActivity;
        if (intent == null || host == null) {
            report(SHARE_FAILED);
            return;
        }
        // Activities start from the UI thread; the game calls from its own.
        host.runOnUiThread(new Runnable() {
            @Override
            public void run() {
                String result = SHARE_DONE;
                try {
                    host.startActivity(intent);
                } catch (RuntimeException e) {
                    // ActivityNotFoundException when the app is not installed, SecurityException.
                    result = SHARE_FAILED;
                }
                report(result);
            }
        });
    }

    private static void report(String result) {
        PeltoPlayer.SendMessage(SHARE_RECEIVER, SHARE_RESULT, result);
    }
}
