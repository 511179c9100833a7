package android.os;

// Desktop stand-in: a clock the tests set.
public final class SystemClock {
    public static volatile long elapsedRealtime;

    public static long elapsedRealtime() {
        return elapsedRealtime;
    }
}
