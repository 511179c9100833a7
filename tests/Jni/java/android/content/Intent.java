package android.content;

import android.os.Parcelable;

import java.util.LinkedHashMap;
import java.util.Map;

// Desktop stand-in: an action, a type, a package and extras, shown as one line.
public class Intent implements Parcelable {
    public static final String ACTION_SEND = "android.intent.action.SEND";
    public static final String ACTION_CHOOSER = "android.intent.action.CHOOSER";
    public static final String EXTRA_TEXT = "android.intent.extra.TEXT";
    public static final String EXTRA_STREAM = "android.intent.extra.STREAM";
    public static final String EXTRA_INTENT = "android.intent.extra.INTENT";

    private final String action;
    private String type;
    private String pkg;
    private final Map<String, Object> extras = new LinkedHashMap<>();

    public Intent(String action) {
        this.action = action;
    }

    public String getAction() {
        return action;
    }

    public Intent setType(String type) {
        this.type = type;
        return this;
    }

    public String getType() {
        return type;
    }

    public Intent setPackage(String packageName) {
        pkg = packageName;
        return this;
    }

    public String getPackage() {
        return pkg;
    }

    public Intent putExtra(String name, String value) {
        extras.put(name, value);
        return this;
    }

    public Intent putExtra(String name, Parcelable value) {
        extras.put(name, value);
        return this;
    }

    public String getStringExtra(String name) {
        Object value = extras.get(name);
        return value instanceof String ? (String) value : null;
    }

    @SuppressWarnings("unchecked")
    public <T extends Parcelable> T getParcelableExtra(String name) {
        Object value = extras.get(name);
        return value instanceof Parcelable ? (T) value : null;
    }

    public static Intent createChooser(Intent target, CharSequence title) {
        Intent chooser = new Intent(ACTION_CHOOSER);
        chooser.putExtra(EXTRA_INTENT, target);
        return chooser;
    }

    @Override
    public String toString() {
        StringBuilder s = new StringBuilder(action);
        if (pkg != null) {
            s.append(" pkg=").append(pkg);
        }
        if (type != null) {
            s.append(" type=").append(type);
        }
        for (Map.Entry<String, Object> e : extras.entrySet()) {
            s.append(' ').append(e.getKey().substring(e.getKey().lastIndexOf('.') + 1)).append('=');
            s.append(e.getValue() instanceof Intent ? "[" + e.getValue() + "]" : e.getValue());
        }
        return s.toString();
    }
}
