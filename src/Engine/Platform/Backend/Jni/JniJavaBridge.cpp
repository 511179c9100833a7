/*
 * Carries calls, field reads and messages between the game and Java through JNI. A call opens a
 * local frame, finds the class through the game's loader, converts its arguments, picks a member,
 * invokes it and turns any Java exception into a JavaException. Objects that outlive the call are
 * kept as global references in a table and known to the game by number until DoRelease. In the
 * other direction, Java's nativeSendMessage reaches the newest bridge, which sends at once on the
 * game's thread and otherwise queues until DeliverPendingMessages. The VM must outlive the bridge,
 * whose destructor still needs it.
 */
#include "Engine/Platform/Backend/Jni/JniJavaBridge.h"

#include "Engine/Core/Log.h"
#include "Engine/Platform/Backend/Jni/JavaVirtualMachine.h"
#include "Engine/Platform/JavaException.h"
#include "Engine/Platform/NativeMessages.h"

#include <fmt/format.h>
#include <jni.h>

#include <cstdint>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pelto {

namespace {

// The JNI version asked for both when looking up a thread's environment and when attaching the
// thread.
constexpr jint Version = JNI_VERSION_1_6;
// Room for what one bridge call holds at once; loops delete their references as they go.
constexpr jint FrameCapacity = 32;
constexpr jint StaticModifier = 0x0008; // java.lang.reflect.Modifier.STATIC

// `at` is the first byte of the faulty sequence, even when a later byte of it is wrong.
[[noreturn]] void BadUtf8(const std::string& what, size_t at) {
    throw JavaException(fmt::format("{}: the text is not valid UTF-8 (at byte {})", what, at));
}

// Java strings are UTF-16; JNI's own "UTF" is a modified form that would mangle characters beyond
// the basic plane, so the bridge converts itself.
std::u16string ToUtf16(const std::string& text, const std::string& what) {
    std::u16string out;
    // UTF-16 never needs more units than UTF-8 has bytes, so this one reservation is enough.
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        uint32_t c = s[i];
        size_t length = 1;
        // The smallest code point that deserves this many bytes. Anything below it is an overlong
        // form: C0 80 decodes to 0, less than 0x80, and is refused.
        uint32_t least = 0;
        if (c >= 0x80) {
            if ((c & 0xE0) == 0xC0) {
                length = 2, c &= 0x1F, least = 0x80;
            } else if ((c & 0xF0) == 0xE0) {
                length = 3, c &= 0x0F, least = 0x800;
            } else if ((c & 0xF8) == 0xF0) {
                length = 4, c &= 0x07, least = 0x10000;
            } else {
                BadUtf8(what, i);
            }
            // Checked before the continuation bytes are read, so a sequence cut off at the end
            // can't lead past the text.
            if (i + length > n) {
                BadUtf8(what, i);
            }
            for (size_t k = 1; k < length; ++k) {
                if ((s[i + k] & 0xC0) != 0x80) {
                    BadUtf8(what, i);
                }
                c = (c << 6) | (s[i + k] & 0x3F);
            }
            // The four byte form can express values past U+10FFFF, and the three byte form
            // surrogates; neither is a character.
            if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
                BadUtf8(what, i);
            }
        }
        // Split into a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose upper ten bits give
        // D83D and lower ten DE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
        i += length;
    }
    return out;
}

// Six bits go into each continuation byte, the rest into the lead: U+20AC becomes E2 82 AC.
// Callers must keep surrogates out, as nothing here tests for them.
void AppendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// A lone surrogate (Java allows them) becomes U+FFFD.
std::string ToUtf8(const std::u16string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const uint32_t c = text[i];
        // A high half counts only with a low half right behind it; D83D DE00 joins to U+1F600. The
        // test on i keeps the look ahead within the text.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            // The low half is used up; without this step it would come round again as a lone
            // surrogate.
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            AppendUtf8(out, 0xFFFD);
        } else {
            AppendUtf8(out, c);
        }
    }
    return out;
}

std::string ReadString(JNIEnv* env, jstring s) {
    // A null Java string and an empty one read the same.
    if (!s) {
        return {};
    }
    const jsize length = env->GetStringLength(s);
    std::u16string text(static_cast<size_t>(length), u'\0');
    // Copies the units into our own buffer, so there is no pinned string to give back to the VM.
    env->GetStringRegion(s, 0, length, reinterpret_cast<jchar*>(text.data()));
    return ToUtf8(text);
}

// The JNI descriptors. The one for Object names java.lang.Object itself, while a member usually
// declares a narrower class, so lookups that involve Object go through reflection instead.
const char* Signature(JavaType type) {
    switch (type) {
    case JavaType::Void:
        return "V";
    case JavaType::Bool:
        return "Z";
    case JavaType::Int:
        return "I";
    case JavaType::Long:
        return "J";
    case JavaType::Float:
        return "F";
    case JavaType::Double:
        return "D";
    case JavaType::String:
        return "Ljava/lang/String;";
    case JavaType::Object:
        return "Ljava/lang/Object;";
    }
    return "?";
}

// Null for Void, String and Object; Fit uses that to tell primitives from references.
const char* PrimitiveName(JavaType type) {
    switch (type) {
    case JavaType::Bool:
        return "boolean";
    case JavaType::Int:
        return "int";
    case JavaType::Long:
        return "long";
    case JavaType::Float:
        return "float";
    case JavaType::Double:
        return "double";
    default:
        return nullptr;
    }
}

// The call as shown in error messages, such as `Name.method(1, 2)`.
std::string Describe(const std::string& member, const std::vector<JavaValue>& args) {
    std::string out = member + "(";
    for (size_t i = 0; i < args.size(); ++i) {
        out += (i ? ", " : "") + args[i].ToString();
    }
    return out + ")";
}

// Pops the frame on every path; whatever it holds that a caller keeps was made global first.
class LocalFrame {
public:
    explicit LocalFrame(JNIEnv* env, jint capacity = FrameCapacity) : env_(env) {
        // Throwing from the constructor skips the destructor, which is right: no frame was pushed,
        // so none may be popped. The VM's pending OutOfMemoryError is cleared first.
        if (env_->PushLocalFrame(capacity) != 0) {
            env_->ExceptionClear();
            throw JavaException("the Java VM has no room for another local reference frame");
        }
    }
    // Null means that no reference is carried over into the outer frame; all local ones made since
    // the push end here.
    ~LocalFrame() { env_->PopLocalFrame(nullptr); }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;

private:
    JNIEnv* env_;
};

// One local reference inside a loop, deleted at the end of its turn.
class LocalRef {
public:
    LocalRef(JNIEnv* env, jobject object) : env_(env), object_(object) {}
    ~LocalRef() {
        if (object_) {
            env_->DeleteLocalRef(object_);
        }
    }
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;
    jobject get() const { return object_; }
    // The reference is no longer deleted here; the taker deletes it or leaves it to the enclosing
    // frame.
    jobject release() { return std::exchange(object_, nullptr); }

private:
    JNIEnv* env_;
    jobject object_;
};

// Detaches the threads the bridge attached, when they end.
struct Detacher {
    // Null on threads that were already attached when the bridge met them, so Java's own threads
    // are never detached from here.
    JavaVM* vm = nullptr;
    ~Detacher() {
        if (vm) {
            vm->DetachCurrentThread();
        }
    }
};
// One for each thread; its destructor runs as the thread ends. An attached thread that ended
// without detaching would leave the VM counting on it.
thread_local Detacher detacher;

// A JNIEnv belongs to a single thread, so it is asked for on each bridge call and never stored in
// the State.
JNIEnv* EnvOf(JavaVM* vm) {
    JNIEnv* env = nullptr;
    const jint state = vm->GetEnv(reinterpret_cast<void**>(&env), Version);
    if (state == JNI_OK) {
        return env;
    }
    // Only a detached thread can be helped by attaching; other answers, such as an unsupported
    // version, are errors.
    if (state != JNI_EDETACHED) {
        throw JavaException(fmt::format("the Java VM refuses this thread (JNI error {})", state));
    }
    JavaVMAttachArgs args{Version, const_cast<char*>("pelto-native"), nullptr};
#ifdef __ANDROID__
    // Android's jni.h declares this parameter as JNIEnv**, the desktop's as void**.
    const jint attached = vm->AttachCurrentThread(&env, &args);
#else
    const jint attached = vm->AttachCurrentThread(reinterpret_cast<void**>(&env), &args);
#endif
    if (attached != JNI_OK) {
        throw JavaException(fmt::format("this thread could not join the Java VM (JNI error {})", attached));
    }
    // Set only once attaching has worked, so that the thread's end undoes exactly that.
    detacher.vm = vm;
    return env;
}

// Plain strings rather than jstrings, because a local reference is valid only on its own thread
// and during its own call.
struct Message {
    std::string object;
    std::string method;
    std::string argument;
};

} // namespace

// All of the bridge's JNI state and the steps the public calls are built from. Methods that return
// a jobject, jclass or jstring mostly hand out local references and expect the caller to have a
// LocalFrame open; GlobalClass and Lookup are the exceptions.
struct JniJavaBridge::State {
    enum class Kind { Static, Instance, Constructor };
    // A member ready to be invoked, with the return type it really declares, which may differ from
    // the one asked for.
    struct Member {
        jmethodID id;
        JavaType result;
    };

    JavaVM* vm = nullptr;
    // The game's thread; guarded by the receiver lock.
    std::thread::id owner = std::this_thread::get_id();

    // Global references, for the life of the bridge.
    jobject loader = nullptr;
    jclass classClass = nullptr;
    jclass stringClass = nullptr;
    jclass throwableClass = nullptr;
    jclass methodClass = nullptr;
    jclass constructorClass = nullptr;
    jclass fieldClass = nullptr;

    // Method ids hold only while their class is loaded; the global class references above see to
    // that.
    jmethodID forName = nullptr;
    jmethodID className = nullptr;
    jmethodID isPrimitive = nullptr;
    jmethodID getClassLoader = nullptr;
    jmethodID getMethods = nullptr;
    jmethodID getConstructors = nullptr;
    jmethodID getField = nullptr;
    jmethodID methodName = nullptr;
    jmethodID methodModifiers = nullptr;
    jmethodID methodParameters = nullptr;
    jmethodID methodReturnType = nullptr;
    jmethodID constructorParameters = nullptr;
    jmethodID fieldType = nullptr;
    jmethodID fieldModifiers = nullptr;
    jmethodID throwableText = nullptr;

    // Guards refs and nextId. Mutable because const lookups take it too.
    mutable std::mutex refsMutex;
    std::unordered_map<uint64_t, jobject> refs;
    // Starts at 1, since 0 stands for Java's null.
    uint64_t nextId = 1;

    // Guards pending. NativeSendMessage takes it while holding the receiver lock, so code that
    // holds it must not ask for the receiver lock.
    std::mutex messagesMutex;
    std::deque<Message> pending;

    // Defined further down, after the receiver it has to sign off from.
    ~State();

    JNIEnv* Env() const { return EnvOf(vm); }

    // Turns a pending Java exception into JavaException("what: java.lang.Xxx: message").
    void Check(JNIEnv* env, const std::string& what) const {
        // Due after each JNI call that can throw: most JNI functions must not be called while an
        // exception is pending.
        if (!env->ExceptionCheck()) {
            return;
        }
        const LocalRef thrown(env, env->ExceptionOccurred());
        // Cleared before toString is called, for the same reason; the local reference keeps the
        // exception object alive.
        env->ExceptionClear();
        std::string text = "a Java exception";
        // Null in the constructor until its own lookup is done; failures before that carry the
        // plain text.
        if (throwableText) {
            const LocalRef description(env, env->CallObjectMethod(thrown.get(), throwableText));
            // toString is Java code and may itself throw. That second exception is dropped and the
            // plain text stays.
            if (env->ExceptionCheck()) {
                env->ExceptionClear();
            } else {
                text = ReadString(env, static_cast<jstring>(description.get()));
            }
        }
        throw JavaException(fmt::format("{}: {}", what, text));
    }

    jclass GlobalClass(JNIEnv* env, const char* name) {
        const LocalRef local(env, env->FindClass(name));
        // Comes before the global reference is made, so a class that is not found ends here by
        // exception.
        Check(env, name);
        return static_cast<jclass>(env->NewGlobalRef(local.get()));
    }

    // For instance methods only; Class.forName is static and is looked up on its own in the
    // constructor.
    jmethodID MethodId(JNIEnv* env, jclass cls, const char* name, const char* signature) {
        const jmethodID id = env->GetMethodID(cls, name, signature);
        Check(env, name);
        return id;
    }

    jstring NewString(JNIEnv* env, const std::string& text, const std::string& what) const {
        // Converted before the VM is touched, so invalid UTF-8 throws with no Java exception
        // pending.
        const std::u16string utf16 = ToUtf16(text, what);
        const jstring s =
            env->NewString(reinterpret_cast<const jchar*>(utf16.data()), static_cast<jsize>(utf16.size()));
        Check(env, what);
        return s;
    }

    std::string ClassName(JNIEnv* env, jclass cls) const {
        // Class.getName gives `int` for a primitive, `java.lang.String` for a class and `[I` for
        // an int array; TypeOf and Fit compare against these forms.
        const LocalRef name(env, env->CallObjectMethod(cls, className));
        Check(env, "Class.getName");
        return ReadString(env, static_cast<jstring>(name.get()));
    }

    // A local reference to the class, found by the game's class loader (which asks the system's first).
    jclass FindClass(JNIEnv* env, const std::string& name) const {
        // Class.forName takes the dotted name, whether to run the static initialiser, and the
        // loader. JNI's own FindClass would use the system loader on a thread attached from native
        // code and miss the game's classes.
        jvalue args[3];
        args[0].l = NewString(env, name, name);
        args[1].z = JNI_TRUE;
        args[2].l = loader;
        const jobject cls = env->CallStaticObjectMethodA(classClass, forName, args);
        // Deleting a local reference is among the few calls allowed while an exception is pending,
        // so it can come before Check.
        env->DeleteLocalRef(args[0].l);
        Check(env, name);
        return static_cast<jclass>(cls);
    }

    JavaType TypeOf(JNIEnv* env, jclass cls, const std::string& what) const {
        const std::string name = ClassName(env, cls);
        static const std::pair<const char*, JavaType> known[] = {
            {"void", JavaType::Void},
            {"boolean", JavaType::Bool},
            {"int", JavaType::Int},
            {"long", JavaType::Long},
            {"float", JavaType::Float},
            {"double", JavaType::Double},
            {"java.lang.String", JavaType::String},
        };
        // Names settle the types the bridge carries by value. `int` gives Int, while
        // `java.lang.Integer` matches nothing here and ends as Object.
        for (const auto& [javaName, type] : known) {
            if (name == javaName) {
                return type;
            }
        }
        const jboolean primitive = env->CallBooleanMethod(cls, isPrimitive);
        Check(env, what);
        // What is left are byte, short, char or similar, which have no JavaType; an array such as
        // `[I` is no primitive and passes as an object.
        if (primitive) {
            throw JavaException(fmt::format("{}: the bridge carries no Java {}", what, name));
        }
        return JavaType::Object;
    }

    jobject Lookup(uint64_t id, const std::string& what) const {
        if (id == 0) {
            return nullptr;
        }
        const std::lock_guard lock(refsMutex);
        const auto it = refs.find(id);
        // Numbers are not reused, so a stale handle is caught here and can't reach another object
        // by accident.
        if (it == refs.end()) {
            throw JavaException(fmt::format("{}: object#{} was released or never handed out", what, id));
        }
        // Borrowed: the table still owns the global reference, and the caller must not delete it.
        return it->second;
    }

    // Keeps a returned object past the call's frame.
    JavaObject Keep(JNIEnv* env, jobject local) {
        if (!local) {
            return {};
        }
        // A local reference dies with the frame and is bound to this thread; a global one lasts
        // until DoRelease or the bridge's end.
        const jobject global = env->NewGlobalRef(local);
        if (!global) {
            throw JavaException("the Java VM has no room for another global reference");
        }
        const std::lock_guard lock(refsMutex);
        // Each return gets its own number, even for an object already in the table, so each must
        // be released separately.
        const uint64_t id = nextId++;
        refs.emplace(id, global);
        return JavaObject{id};
    }

    std::vector<jvalue> Convert(JNIEnv* env, const std::vector<JavaValue>& args,
                                const std::string& what) const {
        // One jvalue for each argument in the same order; invoking passes only the bare array, so
        // count and types must match the chosen member.
        std::vector<jvalue> values(args.size());
        for (size_t i = 0; i < args.size(); ++i) {
            const JavaValue& a = args[i];
            switch (a.type()) {
            case JavaType::Void:
                throw JavaException(fmt::format("{}: argument {} is void", what, i + 1));
            case JavaType::Bool:
                values[i].z = a.AsBool() ? JNI_TRUE : JNI_FALSE;
                break;
            case JavaType::Int:
                values[i].i = a.AsInt();
                break;
            case JavaType::Long:
                values[i].j = a.AsLong();
                break;
            case JavaType::Float:
                values[i].f = a.AsFloat();
                break;
            case JavaType::Double:
                values[i].d = a.AsDouble();
                break;
            case JavaType::String:
                // The new Java string is a local reference that lives until the caller's frame is
                // popped, thus past the call it is made for.
                values[i].l = NewString(env, a.AsString(), what);
                break;
            case JavaType::Object:
                values[i].l = Lookup(a.AsObject().id, what);
                break;
            }
        }
        return values;
    }

    // How well the parameter types fit the arguments: -1 not at all, more for more exact fits.
    int Fit(JNIEnv* env, jobjectArray parameters, const std::vector<JavaValue>& args,
            const std::vector<jvalue>& values, const std::string& what) const {
        // For arguments Int and String, the parameters (int, Object) score 1 and (int, String)
        // score 2. No arguments score 0, which still beats the -1 of a misfit. The caller has
        // already matched the counts.
        int score = 0;
        for (size_t i = 0; i < args.size(); ++i) {
            const LocalRef parameter(env, env->GetObjectArrayElement(parameters, static_cast<jsize>(i)));
            const auto p = static_cast<jclass>(parameter.get());
            const JavaType type = args[i].type();
            if (const char* primitive = PrimitiveName(type)) {
                // Primitives must match exactly. An Int fits neither long nor Integer, as JNI
                // reads the raw jvalue without widening or boxing it.
                if (ClassName(env, p) != primitive) {
                    return -1;
                }
                ++score;
            } else if (type == JavaType::String) {
                // Asks whether a String can be passed as p, so Object and CharSequence parameters
                // fit too, without the extra point.
                if (!env->IsAssignableFrom(stringClass, p)) {
                    return -1;
                }
                score += env->IsSameObject(stringClass, p) ? 1 : 0;
            } else if (!values[i].l) {
                // A null fits any reference parameter but says nothing about which is meant, so it
                // adds no point.
                const jboolean primitiveParameter = env->CallBooleanMethod(p, isPrimitive);
                Check(env, what);
                if (primitiveParameter) {
                    return -1;
                }
            } else {
                if (!env->IsInstanceOf(values[i].l, p)) {
                    return -1;
                }
                const LocalRef actual(env, env->GetObjectClass(values[i].l));
                // The extra point is for the object's very class; a base class or an interface
                // fits with none.
                score += env->IsSameObject(actual.get(), p) ? 1 : 0;
            }
        }
        return score;
    }

    Member FindMethod(JNIEnv* env, jclass cls, Kind kind, const std::string& name, JavaType wanted,
                      const std::vector<JavaValue>& args, const std::vector<jvalue>& values,
                      const std::string& what) const {
        // An Object's declared class is unknown to the game, so one such argument or result rules
        // out spelling the signature. A constructor's wanted type is Void, which leaves its
        // arguments to decide.
        bool plain = wanted != JavaType::Object;
        for (const JavaValue& a : args) {
            plain = plain && a.type() != JavaType::Object;
        }
        if (plain) {
            // The exact signature is known: the VM finds it directly.
            std::string signature = "(";
            for (const JavaValue& a : args) {
                signature += Signature(a.type());
            }
            // An Int and a String with no result give `(ILjava/lang/String;)V`.
            signature += std::string(")") + Signature(wanted);
            const char* javaName = kind == Kind::Constructor ? "<init>" : name.c_str();
            const jmethodID id = kind == Kind::Static
                                     ? env->GetStaticMethodID(cls, javaName, signature.c_str())
                                     : env->GetMethodID(cls, javaName, signature.c_str());
            // JNI ids disregard access, so this direct way also reaches members that are not
            // public; the search below sees public ones only.
            if (id) {
                return {id, wanted};
            }
            // NoSuchMethodError: the search below finds a looser fit or says what is missing.
            env->ExceptionClear();
        }
        // getMethods includes inherited public methods; getConstructors lists the public ones of
        // this class alone.
        const LocalRef list(
            env, env->CallObjectMethod(cls, kind == Kind::Constructor ? getConstructors : getMethods));
        Check(env, what);
        const auto members = static_cast<jobjectArray>(list.get());
        const jsize count = env->GetArrayLength(members);
        jobject best = nullptr;
        // One below the lowest fitting score, so a candidate that fits without any exact match is
        // still taken.
        int bestScore = -1;
        for (jsize i = 0; i < count; ++i) {
            // Deleted at the end of each turn unless released; a class with many methods would
            // otherwise outgrow the frame.
            LocalRef member(env, env->GetObjectArrayElement(members, i));
            if (kind != Kind::Constructor) {
                const LocalRef memberName(env, env->CallObjectMethod(member.get(), methodName));
                Check(env, what);
                if (ReadString(env, static_cast<jstring>(memberName.get())) != name) {
                    continue;
                }
                const jint modifiers = env->CallIntMethod(member.get(), methodModifiers);
                Check(env, what);
                // Both ways count: a static call skips instance methods, and an instance call
                // skips static ones.
                if (((modifiers & StaticModifier) != 0) != (kind == Kind::Static)) {
                    continue;
                }
            }
            const LocalRef parameters(env, env->CallObjectMethod(member.get(), kind == Kind::Constructor
                                                                                   ? constructorParameters
                                                                                   : methodParameters));
            Check(env, what);
            const auto parameterArray = static_cast<jobjectArray>(parameters.get());
            // A Java varargs parameter counts as the single array it is; arguments are not
            // gathered into it.
            if (env->GetArrayLength(parameterArray) != static_cast<jsize>(args.size())) {
                continue;
            }
            const int score = Fit(env, parameterArray, args, values, what);
            // Strictly greater, so of equally good overloads the one listed first stays, and a
            // score of -1 is never taken.
            if (score > bestScore) {
                bestScore = score;
                if (best) {
                    env->DeleteLocalRef(best);
                }
                // Taken out of the LocalRef, which would otherwise delete the winner at the end of
                // this turn.
                best = member.release();
            }
        }
        if (!best) {
            throw JavaException(fmt::format("{}: no public {} member takes these arguments", what,
                                            kind == Kind::Static        ? "static"
                                            : kind == Kind::Constructor ? "constructor"
                                                                        : "instance"));
        }
        // A Constructor has no getReturnType, and its JNI signature ends in V.
        JavaType result = JavaType::Void;
        if (kind != Kind::Constructor) {
            const LocalRef returned(env, env->CallObjectMethod(best, methodReturnType));
            Check(env, what);
            // The declared type is reported even when it isn't the wanted one; the callers compare
            // the two and refuse a mismatch.
            result = TypeOf(env, static_cast<jclass>(returned.get()), what);
        }
        // The id stays valid after the reflected member's local reference is gone, because it
        // hangs on the class.
        return {env->FromReflectedMethod(best), result};
    }

    JavaValue Invoke(JNIEnv* env, jobject target, Kind kind, const Member& m, const jvalue* args,
                     const std::string& what) {
        const bool isStatic = kind == Kind::Static;
        // target is the class for a static call and the object otherwise; cls is used only in the
        // static branches.
        const auto cls = static_cast<jclass>(target);
        // The JNI function must agree with the method's real return type, hence the switch on
        // m.result. In each case Check comes before the value is used, since a call that threw
        // returns nothing meaningful.
        switch (m.result) {
        case JavaType::Void:
            isStatic ? env->CallStaticVoidMethodA(cls, m.id, args) : env->CallVoidMethodA(target, m.id, args);
            Check(env, what);
            return JavaValue::Void();
        case JavaType::Bool: {
            const jboolean v = isStatic ? env->CallStaticBooleanMethodA(cls, m.id, args)
                                        : env->CallBooleanMethodA(target, m.id, args);
            Check(env, what);
            return JavaValue::Bool(v != JNI_FALSE);
        }
        case JavaType::Int: {
            const jint v = isStatic ? env->CallStaticIntMethodA(cls, m.id, args)
                                    : env->CallIntMethodA(target, m.id, args);
            Check(env, what);
            return JavaValue::Int(v);
        }
        case JavaType::Long: {
            const jlong v = isStatic ? env->CallStaticLongMethodA(cls, m.id, args)
                                     : env->CallLongMethodA(target, m.id, args);
            Check(env, what);
            return JavaValue::Long(v);
        }
        case JavaType::Float: {
            const jfloat v = isStatic ? env->CallStaticFloatMethodA(cls, m.id, args)
                                      : env->CallFloatMethodA(target, m.id, args);
            Check(env, what);
            return JavaValue::Float(v);
        }
        case JavaType::Double: {
            const jdouble v = isStatic ? env->CallStaticDoubleMethodA(cls, m.id, args)
                                       : env->CallDoubleMethodA(target, m.id, args);
            Check(env, what);
            return JavaValue::Double(v);
        }
        case JavaType::String:
        case JavaType::Object: {
            const jobject v = isStatic ? env->CallStaticObjectMethodA(cls, m.id, args)
                                       : env->CallObjectMethodA(target, m.id, args);
            Check(env, what);
            if (m.result == JavaType::String) {
                // A null String reads as "", as the game sends "" for null.
                return JavaValue::String(ReadString(env, static_cast<jstring>(v)));
            }
            // Only objects enter the table; strings are copied out and leave nothing to release.
            return JavaValue::Object(Keep(env, v));
        }
        }
        throw JavaException(what + ": no such result type");
    }

    JavaValue ReadStatic(JNIEnv* env, jclass cls, jfieldID id, JavaType type) {
        // type must be the field's declared type, as JNI doesn't compare them here. Both callers
        // make sure of it, by exact signature or by reflection.
        switch (type) {
        case JavaType::Bool:
            return JavaValue::Bool(env->GetStaticBooleanField(cls, id) != JNI_FALSE);
        case JavaType::Int:
            return JavaValue::Int(env->GetStaticIntField(cls, id));
        case JavaType::Long:
            return JavaValue::Long(env->GetStaticLongField(cls, id));
        case JavaType::Float:
            return JavaValue::Float(env->GetStaticFloatField(cls, id));
        case JavaType::Double:
            return JavaValue::Double(env->GetStaticDoubleField(cls, id));
        case JavaType::String:
            return JavaValue::String(
                ReadString(env, static_cast<jstring>(env->GetStaticObjectField(cls, id))));
        case JavaType::Object:
            // Reading an object field adds a table entry each time, to be released like a returned
            // object.
            return JavaValue::Object(Keep(env, env->GetStaticObjectField(cls, id)));
        case JavaType::Void:
            break;
        }
        throw JavaException("a field cannot be void");
    }
};

namespace {

// Guards the receiver pointer and each bridge's owner. Senders hold it while they use the
// receiver, so a bridge can't be destroyed under them.
std::mutex& ReceiverMutex() {
    static std::mutex mutex;
    return mutex;
}
// The bridge that takes the player's messages: the newest one made.
JniJavaBridge::State*& Receiver() {
    static JniJavaBridge::State* receiver = nullptr;
    return receiver;
}

// Java's nativeSendMessage, entered on whichever thread Java calls it from.
void JNICALL NativeSendMessage(JNIEnv* env, jclass /*player*/, jstring object, jstring method,
                               jstring argument) {
    try {
        // Read first, while env and the local strings are at hand and no lock is held.
        Message message{ReadString(env, object), ReadString(env, method), ReadString(env, argument)};
        std::unique_lock lock(ReceiverMutex());
        JniJavaBridge::State* receiver = Receiver();
        if (!receiver) {
            throw std::runtime_error("no native bridge takes messages");
        }
        if (std::this_thread::get_id() == receiver->owner) {
            // Let go before sending: a handler may call into Java and come back here on this same
            // thread, and the mutex can't be locked twice. Sending directly also passes ahead of
            // messages still queued.
            lock.unlock();
            NativeMessages::Send(message.object, message.method, message.argument);
        } else {
            // The receiver lock is still held here, which keeps the State and its queue alive
            // during the push.
            const std::lock_guard queue(receiver->messagesMutex);
            receiver->pending.push_back(std::move(message));
        }
    } catch (const std::exception& e) {
        // Never through the Java frames as a C++ exception: the Java caller gets it as its own.
        if (!env->ExceptionCheck()) {
            const LocalRef type(env, env->FindClass("java/lang/IllegalStateException"));
            // When the class isn't found, FindClass has left its own exception pending, and the
            // Java caller gets that one.
            if (type.get()) {
                env->ThrowNew(static_cast<jclass>(type.get()), e.what());
            }
        }
    }
}

} // namespace

JniJavaBridge::State::~State() {
    {
        // Signs off first, so no Java thread can queue into a State that is going away. A newer
        // bridge may have taken over already, and then the pointer is left to it.
        const std::lock_guard lock(ReceiverMutex());
        if (Receiver() == this) {
            Receiver() = nullptr;
        }
    }
    JNIEnv* env = nullptr;
    try {
        env = Env();
    } catch (const JavaException& e) {
        // A destructor must not throw, so the failure is logged and the references stay with the
        // VM.
        Log::Error(fmt::format("the Java bridge could not give back its references: {}", e.what()));
        return;
    }
    for (const auto& [id, object] : refs) {
        env->DeleteGlobalRef(object);
    }
    for (jobject global : {loader, static_cast<jobject>(classClass), static_cast<jobject>(stringClass),
                           static_cast<jobject>(throwableClass), static_cast<jobject>(methodClass),
                           static_cast<jobject>(constructorClass), static_cast<jobject>(fieldClass)}) {
        // Some are null when the constructor threw halfway: state_ was complete by then, so this
        // destructor still runs. A null loader is also possible after a full start.
        if (global) {
            env->DeleteGlobalRef(global);
        }
    }
}

JniJavaBridge::JniJavaBridge(JavaVirtualMachine& vm) : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.vm = static_cast<JavaVM*>(vm.handle());
    JNIEnv* env = s.Env();
    // Holds the local references of the setup and drops them on return or throw; what must last is
    // made global.
    const LocalFrame frame(env);
    s.classClass = s.GlobalClass(env, "java/lang/Class");
    s.stringClass = s.GlobalClass(env, "java/lang/String");
    s.throwableClass = s.GlobalClass(env, "java/lang/Throwable");
    s.methodClass = s.GlobalClass(env, "java/lang/reflect/Method");
    s.constructorClass = s.GlobalClass(env, "java/lang/reflect/Constructor");
    s.fieldClass = s.GlobalClass(env, "java/lang/reflect/Field");
    // Looked up as soon as its class is there, so that later failures carry Java's own words.
    s.throwableText = s.MethodId(env, s.throwableClass, "toString", "()Ljava/lang/String;");
    // Static, hence not through MethodId. Until this id is set, State::FindClass can't be used.
    s.forName = env->GetStaticMethodID(s.classClass, "forName",
                                       "(Ljava/lang/String;ZLjava/lang/ClassLoader;)Ljava/lang/Class;");
    s.Check(env, "Class.forName");
    s.className = s.MethodId(env, s.classClass, "getName", "()Ljava/lang/String;");
    s.isPrimitive = s.MethodId(env, s.classClass, "isPrimitive", "()Z");
    s.getClassLoader = s.MethodId(env, s.classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
    s.getMethods = s.MethodId(env, s.classClass, "getMethods", "()[Ljava/lang/reflect/Method;");
    s.getConstructors =
        s.MethodId(env, s.classClass, "getConstructors", "()[Ljava/lang/reflect/Constructor;");
    s.getField = s.MethodId(env, s.classClass, "getField", "(Ljava/lang/String;)Ljava/lang/reflect/Field;");
    s.methodName = s.MethodId(env, s.methodClass, "getName", "()Ljava/lang/String;");
    s.methodModifiers = s.MethodId(env, s.methodClass, "getModifiers", "()I");
    s.methodParameters = s.MethodId(env, s.methodClass, "getParameterTypes", "()[Ljava/lang/Class;");
    s.methodReturnType = s.MethodId(env, s.methodClass, "getReturnType", "()Ljava/lang/Class;");
    s.constructorParameters =
        s.MethodId(env, s.constructorClass, "getParameterTypes", "()[Ljava/lang/Class;");
    s.fieldType = s.MethodId(env, s.fieldClass, "getType", "()Ljava/lang/Class;");
    s.fieldModifiers = s.MethodId(env, s.fieldClass, "getModifiers", "()I");

    // Found here by the caller's own loader (on a phone the bridge is made where the game's classes
    // are visible); every later lookup goes through the loader of this class.
    const auto player = static_cast<jclass>(env->FindClass("org/pelto/engine/PeltoPlayer"));
    s.Check(env, PlayerClass);
    const jobject loader = env->CallObjectMethod(player, s.getClassLoader);
    s.Check(env, PlayerClass);
    // getClassLoader answers null for the bootstrap loader, and Class.forName takes null to mean
    // the same.
    s.loader = loader ? env->NewGlobalRef(loader) : nullptr;
    const JNINativeMethod natives[] = {
        {const_cast<char*>("nativeSendMessage"),
         const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
         reinterpret_cast<void*>(&NativeSendMessage)},
    };
    // Binds by name and signature, both of which must match the Java declaration; otherwise a
    // NoSuchMethodError is pending for Check.
    env->RegisterNatives(player, natives, 1);
    s.Check(env, std::string(PlayerClass) + ".nativeSendMessage");

    // Done last, so messages can't reach a half built bridge. Until here they go to the previous
    // bridge, if there is one; from here on this one replaces it.
    const std::lock_guard lock(ReceiverMutex());
    Receiver() = state_.get();
}

JniJavaBridge::~JniJavaBridge() = default;

int JniJavaBridge::liveReferenceCount() const {
    // Counts table entries, so an object handed out twice counts twice and the bridge's own class
    // references not at all.
    const std::lock_guard lock(state_->refsMutex);
    return static_cast<int>(state_->refs.size());
}

void JniJavaBridge::SetGameThread() {
    // NativeSendMessage compares owner under this lock from other threads. Until this is called,
    // the thread that made the bridge is the owner.
    const std::lock_guard lock(ReceiverMutex());
    state_->owner = std::this_thread::get_id();
}

// Sends in arrival order on the calling thread, which should therefore be the game's.
int JniJavaBridge::DeliverPendingMessages() {
    int sent = 0;
    for (;;) {
        Message message;
        {
            // Locked for one message at a time and free during Send, so handlers and other threads
            // can queue more. Those are delivered in this same call, which returns once the queue
            // is empty.
            const std::lock_guard lock(state_->messagesMutex);
            if (state_->pending.empty()) {
                return sent;
            }
            message = std::move(state_->pending.front());
            // Removed before it is sent, so a message whose handler throws is not delivered again.
            state_->pending.pop_front();
        }
        NativeMessages::Send(message.object, message.method, message.argument);
        ++sent;
    }
}

// First asks JNI for a field of exactly this type, then falls back on reflection for objects and
// for a precise error.
JavaValue JniJavaBridge::DoGetStaticField(const std::string& className, const std::string& field,
                                          JavaType type) {
    State& s = *state_;
    JNIEnv* env = s.Env();
    const LocalFrame frame(env);
    const std::string what = className + "." + field;
    const jclass cls = s.FindClass(env, className);
    if (type != JavaType::Object) {
        // An id is found only if name and type both match, so ReadStatic can trust the type. An
        // Object request skips this, as the field's declared class is unknown.
        const jfieldID id = env->GetStaticFieldID(cls, field.c_str(), Signature(type));
        if (id) {
            return s.ReadStatic(env, cls, id, type);
        }
        // NoSuchFieldError: ask again below, for a field of another type or a clear refusal.
        env->ExceptionClear();
    }
    // Class.getField finds public fields only, inherited ones included; for a missing one its
    // NoSuchFieldException is reported by Check.
    const jobject reflected = env->CallObjectMethod(cls, s.getField, s.NewString(env, field, what));
    s.Check(env, what);
    const jint modifiers = env->CallIntMethod(reflected, s.fieldModifiers);
    s.Check(env, what);
    // Must be settled before the read: an instance field's id is no use to the static getters.
    if ((modifiers & StaticModifier) == 0) {
        throw JavaException(what + ": not a static field");
    }
    const jobject declared = env->CallObjectMethod(reflected, s.fieldType);
    s.Check(env, what);
    const JavaType actual = s.TypeOf(env, static_cast<jclass>(declared), what);
    // No conversion is made: a long field asked for as Int is refused, not narrowed.
    if (actual != type) {
        throw JavaException(fmt::format("{} is a Java {} field, asked for {}", what, JavaTypeName(actual),
                                        JavaTypeName(type)));
    }
    return s.ReadStatic(env, cls, env->FromReflectedField(reflected), actual);
}

JavaValue JniJavaBridge::DoCallStatic(const std::string& className, const std::string& method,
                                      JavaType result, const std::vector<JavaValue>& args) {
    State& s = *state_;
    JNIEnv* env = s.Env();
    const LocalFrame frame(env);
    // Built before anything is looked up, so that each later failure names the call and its
    // arguments.
    const std::string what = Describe(className + "." + method, args);
    const jclass cls = s.FindClass(env, className);
    // Comes before the search because Fit has to examine the actual Java objects.
    const std::vector<jvalue> values = s.Convert(env, args, what);
    const State::Member m = s.FindMethod(env, cls, State::Kind::Static, method, result, args, values, what);
    // The search may return a method that fits the arguments but gives another type. Refused here,
    // before the call can have an effect.
    if (m.result != result) {
        throw JavaException(fmt::format("{} gives a Java {}, asked for {}", what, JavaTypeName(m.result),
                                        JavaTypeName(result)));
    }
    return s.Invoke(env, cls, State::Kind::Static, m, values.data(), what);
}

JavaValue JniJavaBridge::DoCall(JavaObject object, const std::string& method, JavaType result,
                                const std::vector<JavaValue>& args) {
    State& s = *state_;
    JNIEnv* env = s.Env();
    const LocalFrame frame(env);
    // Comes ahead of the class lookup, so a released object is reported under the bare method
    // name.
    const jobject target = s.Lookup(object.id, method);
    if (!target) {
        throw JavaException(method + " called on a null object");
    }
    // The object's runtime class, not the type some method declared when returning it, so methods
    // of a subclass are found as well.
    const auto cls = env->GetObjectClass(target);
    const std::string what = Describe(s.ClassName(env, cls) + "." + method, args);
    const std::vector<jvalue> values = s.Convert(env, args, what);
    const State::Member m = s.FindMethod(env, cls, State::Kind::Instance, method, result, args, values, what);
    if (m.result != result) {
        throw JavaException(fmt::format("{} gives a Java {}, asked for {}", what, JavaTypeName(m.result),
                                        JavaTypeName(result)));
    }
    return s.Invoke(env, target, State::Kind::Instance, m, values.data(), what);
}

JavaObject JniJavaBridge::DoNewObject(const std::string& className, const std::vector<JavaValue>& args) {
    State& s = *state_;
    JNIEnv* env = s.Env();
    const LocalFrame frame(env);
    const std::string what = Describe("new " + className, args);
    const jclass cls = s.FindClass(env, className);
    const std::vector<jvalue> values = s.Convert(env, args, what);
    // Void is passed as wanted to fit a constructor's signature; the type of the result is not
    // looked at.
    const State::Member m =
        s.FindMethod(env, cls, State::Kind::Constructor, "<init>", JavaType::Void, args, values, what);
    const jobject made = env->NewObjectA(cls, m.id, values.data());
    s.Check(env, what);
    // Made global before the frame is popped, which would otherwise take the only reference to the
    // new object.
    return s.Keep(env, made);
}

void JniJavaBridge::DoRelease(JavaObject object) noexcept {
    jobject global = nullptr;
    {
        const std::lock_guard lock(state_->refsMutex);
        const auto it = state_->refs.find(object.id);
        // Also the way for a second release and for number 0, which is never in the table: a
        // warning and nothing else.
        if (it == state_->refs.end()) {
            Log::Warning(fmt::format("object#{} released, but the Java bridge does not hold it", object.id));
            return;
        }
        global = it->second;
        // Erased under the lock, so of two threads releasing the same number only one gets the
        // reference. The JNI call follows outside the lock.
        state_->refs.erase(it);
    }
    // Env can throw when this thread can't join the VM; an exception leaving a noexcept function
    // would end the process.
    try {
        state_->Env()->DeleteGlobalRef(global);
    } catch (const JavaException& e) {
        Log::Error(fmt::format("object#{} could not be given back: {}", object.id, e.what()));
    }
}

} // namespace pelto
