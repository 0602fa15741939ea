/*
 * Wraps a terminal control that is loaded at run time and driven through a dispatch call. The
 * constructor finds the library through the class registry, loads it and creates an instance,
 * which the destructor destroys again. Each operation builds a tagged argument list with Call and
 * passes it to invoke along with a dispatch id and a kind (method, property get or property put).
 * invoke throws Error whenever the control returns a status other than OK. Otherwise a method's
 * answer is its result read as a boolean, or as an integer for the two log-read properties.
 * NextLogRecord uses an argument array kept on the object instead of a Call, with tags that are
 * set once at construction.
 */
#include "terminal/TSBXPC.h"

#include "platform/Error.h"
#include "terminal/ControlLibrary.h"

#include <array>

namespace tavlo {

// The argument list of one dispatch call, in order. It lives on the stack:
// a log read makes one call per record.
class TSBXPC::Call {
public:
    // No Call built in this file needs more than eight slots. NextLogRecord's eleven arguments go
    // through recordArgs_, whose size matches this number.
    static constexpr std::size_t kMaxArguments = 11;

    Call& i4(qint32 v)
    {
        sbxpc_arg a{};
        a.tag = SBXPC_I4;
        a.v.i4 = v;
        return add(a);
    }
    Call& boolean(bool v)
    {
        sbxpc_arg a{};
        a.tag = SBXPC_BOOL;
        // True is sent as -1 (all bits set) and false as 0. truth() counts any nonzero boolean
        // result as true.
        a.v.boolean = v ? -1 : 0;
        return add(a);
    }
    Call& ref(qint32& v)
    {
        sbxpc_arg a{};
        a.tag = SBXPC_I4_REF;
        // The control writes through this address during invoke. Each Call lives only inside the
        // method that builds it, so the caller's variable outlives the call.
        a.v.i4_ref = &v;
        return add(a);
    }
    // `text` must outlive the call.
    Call& text(const QString& text)
    {
        sbxpc_arg a{};
        a.tag = SBXPC_WSTR;
        // The count is in UTF-16 code units, not characters. The pointer borrows the QString's own
        // buffer, so the string must not change before invoke returns.
        a.count = static_cast<int32_t>(text.size());
        a.v.wstr = reinterpret_cast<const uint16_t*>(text.utf16());
        return add(a);
    }
    Call& enrolment(qint32* words, qsizetype count)
    {
        sbxpc_arg a{};
        a.tag = SBXPC_ENROLMENT_REF;
        a.count = static_cast<int32_t>(count);
        // The control reads from or writes to these words in place. The count tells it how many it
        // may touch.
        a.v.enrolment = words;
        return add(a);
    }
    sbxpc_arg* data() { return args_.data(); }
    int32_t size() const { return static_cast<int32_t>(count_); }

private:
    Call& add(const sbxpc_arg& a)
    {
        // Past kMaxArguments, add ignores further arguments, so size() never goes over the array.
        if (count_ < kMaxArguments)
            args_[count_++] = a;
        return *this;
    }

    std::array<sbxpc_arg, kMaxArguments> args_{};
    std::size_t count_ = 0;
};

namespace {

// Turns a refusal status into the tail of the Error message. A code that is not listed shows its
// number, so status -5 becomes "error -5".
QString reason(int32_t status)
{
    switch (status) {
    case SBXPC_E_MEMBER: return QStringLiteral("unknown member");
    case SBXPC_E_PARAMCOUNT: return QStringLiteral("wrong number of arguments");
    case SBXPC_E_TYPE: return QStringLiteral("argument of the wrong type");
    case SBXPC_E_INSTANCE: return QStringLiteral("no control instance");
    default: return QStringLiteral("error %1").arg(status);
    }
}

}  // namespace

TSBXPC::TSBXPC() : TSBXPC(ClassRegistry::forCurrentUser()) {}

TSBXPC::TSBXPC(const ClassRegistry& registry)
{
    // Slot 0 is the machine number, passed by value. Slots 1 to 10 are references. Setting the
    // tags here means each per-record call only has to fill in values and pointers.
    recordArgs_[0].tag = SBXPC_I4;
    for (std::size_t i = 1; i < recordArgs_.size(); ++i)
        recordArgs_[i].tag = SBXPC_I4_REF;
    const auto path = registry.lookup(kClassId);
    // If the class is not registered, construction stops here, before any library is loaded.
    if (!path)
        throw Error(QStringLiteral("Class not registered: %1").arg(QString::fromLatin1(kClassId)));
    library_ = std::make_unique<ControlLibrary>(QString::fromStdString(path->string()));
    instance_ = library_->createInstance(kClassId);
    // When the constructor throws, the destructor does not run. library_ is a fully constructed
    // member, though, so it is still destroyed and the loaded library is released.
    if (!instance_)
        throw Error(QStringLiteral("\"%1\" does not create the class %2.")
                        .arg(library_->path(), QString::fromLatin1(kClassId)));
}

TSBXPC::~TSBXPC()
{
    if (instance_)
        library_->destroyInstance(instance_);
}

sbxpc_arg TSBXPC::invoke(qint32 dispid, qint32 kind, Call& call, const char* name) const
{
    return invoke(dispid, kind, call.data(), call.size(), name);
}

sbxpc_arg TSBXPC::invoke(qint32 dispid, qint32 kind, sbxpc_arg* args, int32_t count, const char* name) const
{
    sbxpc_arg result{};
    // The control fills result only when it succeeds. On any other status the call throws, so
    // callers never see the empty result.
    const int32_t status = library_->invoke(instance_, dispid, kind, args, count, &result);
    if (status != SBXPC_OK)
        throw Error(QStringLiteral("The terminal control refused %1: %2.")
                        .arg(QString::fromLatin1(name), reason(status)));
    return result;
}

namespace {

bool truth(const sbxpc_arg& result)
{
    // A result that is not a boolean counts as false, not as an error. Such an answer therefore
    // reads as "the terminal did not do it".
    return result.tag == SBXPC_BOOL && result.v.boolean != 0;
}

}  // namespace

bool TSBXPC::OpenTcpLink(qint32 machine, const QString& ipAddress, qint32 port, qint32 password)
{
    Call c;
    c.i4(machine).text(ipAddress).i4(port).i4(password);
    return truth(invoke(SBXPC_OPEN_TCP_LINK, SBXPC_METHOD, c, __func__));
}

bool TSBXPC::OpenSerialLink(qint32 machine, qint32 port, qint32 baudRate)
{
    Call c;
    c.i4(machine).i4(port).i4(baudRate);
    return truth(invoke(SBXPC_OPEN_SERIAL_LINK, SBXPC_METHOD, c, __func__));
}

bool TSBXPC::CloseLink()
{
    Call c;
    return truth(invoke(SBXPC_CLOSE_LINK, SBXPC_METHOD, c, __func__));
}

bool TSBXPC::ConfirmLogRead(qint32 machine, qint32 first, qint32 count)
{
    Call c;
    c.i4(machine).i4(first).i4(count);
    return truth(invoke(SBXPC_CONFIRM_LOG_READ, SBXPC_METHOD, c, __func__));
}

void TSBXPC::DropLink()
{
    Call c;
    // The result is ignored. Only a refused call has any effect here, and it throws.
    invoke(SBXPC_DROP_LINK, SBXPC_METHOD, c, __func__);
}

bool TSBXPC::BeginLogRead(qint32 machine)
{
    Call c;
    c.i4(machine);
    return truth(invoke(SBXPC_BEGIN_LOG_READ, SBXPC_METHOD, c, __func__));
}

bool TSBXPC::NextLogRecord(qint32 machine, qint32& terminalMachine, qint32& user, qint32& verifyKind,
                           qint32& mode, qint32& year, qint32& month, qint32& day, qint32& hour,
                           qint32& minute, qint32& second)
{
    // The pointers are rewritten on every call because the caller's variables may be different
    // ones each time. The tags set in the constructor stay as they are.
    recordArgs_[0].v.i4 = machine;
    recordArgs_[1].v.i4_ref = &terminalMachine;
    recordArgs_[2].v.i4_ref = &user;
    recordArgs_[3].v.i4_ref = &verifyKind;
    recordArgs_[4].v.i4_ref = &mode;
    recordArgs_[5].v.i4_ref = &year;
    recordArgs_[6].v.i4_ref = &month;
    recordArgs_[7].v.i4_ref = &day;
    recordArgs_[8].v.i4_ref = &hour;
    recordArgs_[9].v.i4_ref = &minute;
    recordArgs_[10].v.i4_ref = &second;
    return truth(invoke(SBXPC_NEXT_LOG_RECORD, SBXPC_METHOD, recordArgs_.data(),
                        static_cast<int32_t>(recordArgs_.size()), __func__));
}

bool TSBXPC::GetStatusValue(qint32 machine, qint32 index, qint32& value)
{
    Call c;
    c.i4(machine).i4(index).ref(value);
    return truth(invoke(SBXPC_GET_STATUS_VALUE, SBXPC_METHOD, c, __func__));
}

bool TSBXPC::SetDeviceEnabled(qint32 machine, qint32 enabled)
{
    Call c;
    c.i4(machine).i4(enabled);
    return truth(invoke(SBXPC_SET_DEVICE_ENABLED, SBXPC_METHOD, c, __func__));
}

bool TSBXPC::BeginUserRead(qint32 machine)
{
    Call c;
    c.i4(machine);
    return truth(invoke(SBXPC_BEGIN_USER_READ, SBXPC_METHOD, c, __func__));
}

bool TSBXPC::NextUserRecord(qint32 machine, qint32& user, qint32& enrolmentMachine,
                            qint32& enrolmentNumber, qint32& privilege, qint32& enabled)
{
    Call c;
    c.i4(machine).ref(user).ref(enrolmentMachine).ref(enrolmentNumber).ref(privilege).ref(enabled);
    return truth(invoke(SBXPC_NEXT_USER_RECORD, SBXPC_METHOD, c, __func__));
}

bool TSBXPC::ReadEnrolment(qint32 machine, qint32 user, qint32 enrolmentMachine,
                           qint32 enrolmentNumber, qint32& privilege, EnrolmentData& data,
                           qint32& password)
{
    // The words are zero-filled, and at most kEnrolmentSize of the caller's integers are copied
    // in. Ten integers, for example, fill the first ten words and leave the rest at zero.
    std::array<qint32, kEnrolmentSize> words{};
    std::copy_n(data.cbegin(), std::min(data.size(), kEnrolmentSize), words.begin());
    Call c;
    c.i4(machine).i4(user).i4(enrolmentMachine).i4(enrolmentNumber).ref(privilege)
        .enrolment(words.data(), kEnrolmentSize).ref(password);
    // data is replaced only after the control reports success. On failure it keeps exactly what
    // the caller passed in.
    if (!truth(invoke(SBXPC_READ_ENROLMENT, SBXPC_METHOD, c, __func__)))
        return false;
    // After success, data holds kEnrolmentSize integers, whatever its size was before.
    data = EnrolmentData(words.begin(), words.end());
    return true;
}

bool TSBXPC::WriteEnrolment(qint32 machine, qint32 user, qint32 enrolmentMachine,
                            qint32 enrolmentNumber, qint32 privilege, EnrolmentData& data,
                            qint32 password)
{
    Call c;
    c.i4(machine).i4(user).i4(enrolmentMachine).i4(enrolmentNumber).i4(privilege)
        .enrolment(data.data(), data.size()).i4(password);
    return truth(invoke(SBXPC_WRITE_ENROLMENT, SBXPC_METHOD, c, __func__));
}

bool TSBXPC::DeleteEnrolment(qint32 machine, qint32 user, qint32 enrolmentMachine,
                             qint32 enrolmentNumber)
{
    Call c;
    c.i4(machine).i4(user).i4(enrolmentMachine).i4(enrolmentNumber);
    return truth(invoke(SBXPC_DELETE_ENROLMENT, SBXPC_METHOD, c, __func__));
}

bool TSBXPC::ReadEnrolmentRaw(qint32 machine, qint32 user, qint32 enrolmentNumber,
                              qint32& privilege, qint32& enabled, qint32& password)
{
    Call c;
    c.i4(machine).i4(user).i4(enrolmentNumber).ref(privilege).ref(enabled).ref(password);
    return truth(invoke(SBXPC_READ_ENROLMENT_RAW, SBXPC_METHOD, c, __func__));
}

bool TSBXPC::WriteEnrolmentRaw(qint32 machine, qint32 user, qint32 enrolmentNumber,
                               qint32 privilege, qint32& enabled, qint32 password)
{
    Call c;
    c.i4(machine).i4(user).i4(enrolmentNumber).i4(privilege).ref(enabled).i4(password);
    return truth(invoke(SBXPC_WRITE_ENROLMENT_RAW, SBXPC_METHOD, c, __func__));
}

bool TSBXPC::GetDeviceClock(qint32 machine, qint32& year, qint32& month, qint32& day, qint32& hour,
                            qint32& minute, qint32& second, qint32& weekday)
{
    Call c;
    c.i4(machine).ref(year).ref(month).ref(day).ref(hour).ref(minute).ref(second).ref(weekday);
    return truth(invoke(SBXPC_GET_DEVICE_CLOCK, SBXPC_METHOD, c, __func__));
}

bool TSBXPC::SetDeviceClock(qint32 machine)
{
    Call c;
    c.i4(machine);
    return truth(invoke(SBXPC_SET_DEVICE_CLOCK, SBXPC_METHOD, c, __func__));
}

bool TSBXPC::SetUserPrivilege(qint32 machine, qint32 user, qint32 enrolmentMachine,
                              qint32 enrolmentNumber, qint32 privilege)
{
    Call c;
    c.i4(machine).i4(user).i4(enrolmentMachine).i4(enrolmentNumber).i4(privilege);
    return truth(invoke(SBXPC_SET_USER_PRIVILEGE, SBXPC_METHOD, c, __func__));
}

bool TSBXPC::ClearLogs(qint32 machine)
{
    Call c;
    c.i4(machine);
    return truth(invoke(SBXPC_CLEAR_LOGS, SBXPC_METHOD, c, __func__));
}

bool TSBXPC::ReadMark() const
{
    Call c;
    // The property name is given as a literal rather than __func__. That way the getter and
    // SetReadMark report the same name in an error.
    return truth(invoke(SBXPC_PROPERTY_READ_MARK, SBXPC_PROPERTY_GET, c, "ReadMark"));
}

bool TSBXPC::LastLogReadComplete() const
{
    Call c;
    return truth(invoke(SBXPC_PROPERTY_LOG_READ_COMPLETE, SBXPC_PROPERTY_GET, c, __func__));
}

qint32 TSBXPC::LastLogReadStart() const
{
    Call c;
    const sbxpc_arg result = invoke(SBXPC_PROPERTY_LOG_READ_START, SBXPC_PROPERTY_GET, c, __func__);
    // A result that is not an integer reads as position 0.
    return result.tag == SBXPC_I4 ? result.v.i4 : 0;
}

qint32 TSBXPC::LastLogReadCount() const
{
    Call c;
    const sbxpc_arg result = invoke(SBXPC_PROPERTY_LOG_READ_COUNT, SBXPC_PROPERTY_GET, c, __func__);
    // As with LastLogReadStart, a result that is not an integer counts as 0 records.
    return result.tag == SBXPC_I4 ? result.v.i4 : 0;
}

void TSBXPC::SetReadMark(bool value)
{
    Call c;
    c.boolean(value);
    invoke(SBXPC_PROPERTY_READ_MARK, SBXPC_PROPERTY_PUT, c, "ReadMark");
}

}  // namespace tavlo
