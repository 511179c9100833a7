package android.content.res;

import android.util.DisplayMetrics;

// Desktop stand-in: one display, whose metrics the tests set.
public class Resources {
    public static final DisplayMetrics display = new DisplayMetrics();

    public DisplayMetrics getDisplayMetrics() {
        return display;
    }
}
