package android.app;

import android.content.ActivityNotFoundException;
import android.content.Context;
import android.content.Intent;
import android.content.pm.ActivityInfo;
import android.os.Bundle;

import java.util.ArrayList;
import java.util.HashSet;
import java.util.List;
import java.util.Set;

// Desktop stand-in: records the orientation asked for and the activities started; an intent for an
// app that is not installed fails as on a phone.
public class Activity extends Context {
    public static final int RESULT_OK = -1;
    public static final int RESULT_CANCELED = 0;

    public static final Set<String> installedPackages = new HashSet<>();
    public static final List<Intent> startedIntents = new ArrayList<>();

    private int requestedOrientation = ActivityInfo.SCREEN_ORIENTATION_UNSPECIFIED;

    protected void onCreate(Bundle savedInstanceState) {}

    // What the system does when it brings an activity up and takes it down.
    public final void launchForDesktop() {
        onCreate(null);
        onResume();
    }

    public final void finishForDesktop() {
        onDestroy();
    }

    protected void onResume() {}

    protected void onDestroy() {}

    public void setRequestedOrientation(int orientation) {
        requestedOrientation = orientation;
    }

    public int getRequestedOrientation() {
        return requestedOrientation;
    }

    // The desktop has one thread for everything.
    public final void runOnUiThread(Runnable action) {
        action.run();
    }

    @Override
    public void startActivity(Intent intent) {
        Intent target = Intent.ACTION_CHOOSER.equals(intent.getAction()) ? intent.<Intent>getParcelableExtra(Intent.EXTRA_INTENT) : intent;
        String pkg = target == null ? null : target.getPackage();
        if (pkg != null && !installedPackages.contains(pkg)) {
            throw new ActivityNotFoundException("No Activity found to handle " + intent);
        }
        synchronized (startedIntents) {
            startedIntents.add(intent);
        }
    }
}
