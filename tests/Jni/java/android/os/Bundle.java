package android.os;

// Desktop stand-in.
public final class Bundle {}
