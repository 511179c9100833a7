package android.os;

// Desktop stand-in with Android's values and argument checks.
public class VibrationEffect {
    public static final int DEFAULT_AMPLITUDE = -1;
    public static final int EFFECT_CLICK = 0;
    public static final int EFFECT_DOUBLE_CLICK = 1;
    public static final int EFFECT_TICK = 2;
    public static final int EFFECT_HEAVY_CLICK = 5;

    private final String text;

    private VibrationEffect(String text) {
        this.text = text;
    }

    public static VibrationEffect createOneShot(long milliseconds, int amplitude) {
        if (milliseconds <= 0) {
            throw new IllegalArgumentException("timing must be positive, got " + milliseconds);
        }
        if (amplitude != DEFAULT_AMPLITUDE && (amplitude < 1 || amplitude > 255)) {
            throw new IllegalArgumentException("amplitude must either be DEFAULT_AMPLITUDE, or between 1 and 255, got " + amplitude);
        }
        return new VibrationEffect("one-shot " + milliseconds + " ms amplitude " + amplitude);
    }

    public static VibrationEffect createPredefined(int effectId) {
        switch (effectId) {
        case EFFECT_CLICK:
        case EFFECT_DOUBLE_CLICK:
        case EFFECT_TICK:
        case EFFECT_HEAVY_CLICK:
            return new VibrationEffect("predefined " + effectId);
        default:
            throw new IllegalArgumentException("unknown predefined effect " + effectId);
        }
    }

    @Override
    public String toString() {
        return text;
    }
}
