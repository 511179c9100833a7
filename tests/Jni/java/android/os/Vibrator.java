package android.os;

import java.util.ArrayList;
import java.util.List;

// Desktop stand-in: records what it was asked to play, in order.
public class Vibrator {
    public static final List<String> played = new ArrayList<>();

    @Deprecated
    public void vibrate(long milliseconds) {
        record("vibrate " + milliseconds + " ms");
    }

    public void vibrate(VibrationEffect effect) {
        if (effect == null) {
            throw new NullPointerException("effect");
        }
        record("vibrate " + effect);
    }

    private static void record(String line) {
        synchronized (played) {
            played.add(line);
        }
    }
}
