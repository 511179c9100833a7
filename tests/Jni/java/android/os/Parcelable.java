package android.os;

// Desktop stand-in.
public interface Parcelable {}
