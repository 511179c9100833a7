package android.util;

// Desktop stand-in.
public class DisplayMetrics {
    public int widthPixels;
    public int heightPixels;
    public float density = 1f;
}
