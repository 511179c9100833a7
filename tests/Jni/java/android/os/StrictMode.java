package android.os;

// Desktop stand-in: keeps the policy set.
public final class StrictMode {
    public static volatile VmPolicy vmPolicy;

    public static void setVmPolicy(VmPolicy policy) {
        vmPolicy = policy;
    }

    public static final class VmPolicy {
        public static final class Builder {
            public VmPolicy build() {
                return new VmPolicy();
            }
        }
    }
}
