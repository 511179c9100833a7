package android.content;

import android.content.res.Resources;
import android.os.Vibrator;

// Desktop stand-in: the services the game's activity asks for.
public abstract class Context {
    public static final String VIBRATOR_SERVICE = "vibrator";

    private static final Vibrator vibrator = new Vibrator();
    private static final Resources resources = new Resources();

    public Object getSystemService(String name) {
        return VIBRATOR_SERVICE.equals(name) ? vibrator : null;
    }

    public Resources getResources() {
        return resources;
    }

    public abstract void startActivity(Intent intent);
}
