package android.os;

// Desktop stand-in; the tests set the API level (final and set by the system on a phone).
public class Build {
    public static class VERSION {
        public static int SDK_INT = 0;
    }
}
