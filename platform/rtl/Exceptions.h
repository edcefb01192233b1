// The exception classes of the run-time layer. Every error the program raises derives from Exception.
#pragma once

#include <QString>

#include <exception>

// Deriving from std::exception lets a handler for that type catch these errors too and read them
// through what().
class Exception : public std::exception
{
public:
    // Explicit, so a plain QString does not turn into an exception unnoticed; the derived classes
    // inherit this constructor with the same property.
    explicit Exception(QString message = {}) : FMessage(std::move(message)) {}
    ~Exception() override = default;

    const QString &Message() const { return FMessage; }
    void SetMessage(const QString &message)
    {
        FMessage = message;
        // Drops the encoded copy, since what() would otherwise go on returning the old message.
        FUtf8.clear();
    }
    int HelpContext() const { return FHelpContext; }
    void SetHelpContext(int context) { FHelpContext = context; }
    const char *what() const noexcept override
    {
        // Encodes on the first call and reuses the result. An empty message is encoded again on
        // each call, which costs little and still yields a valid empty C string.
        if (FUtf8.isEmpty())
            FUtf8 = FMessage.toUtf8();
        // The pointer refers to the cached bytes, so it holds until SetMessage is called or the
        // exception is destroyed.
        return FUtf8.constData();
    }

private:
    QString FMessage;
    int FHelpContext = 0;
    // Mutable because what() is const and yet fills it.
    mutable QByteArray FUtf8;
};

// Inheriting the constructors gives each class the optional message without further code. The base
// decides which handlers match: EFOpenError is caught as EStreamError and as Exception, so
// narrower handlers have to come first.
#define KB_DECLARE_EXCEPTION(Name, Base)                                                                               \
    class Name : public Base                                                                                           \
    {                                                                                                                  \
    public:                                                                                                            \
        using Base::Base;                                                                                              \
    };

// The silent exception: it unwinds the current operation and is never shown to the user.
KB_DECLARE_EXCEPTION(EAbort, Exception)
KB_DECLARE_EXCEPTION(EConvertError, Exception)
KB_DECLARE_EXCEPTION(EMathError, Exception)
KB_DECLARE_EXCEPTION(EZeroDivide, EMathError)
KB_DECLARE_EXCEPTION(EOverflow, EMathError)
KB_DECLARE_EXCEPTION(EInvalidOp, EMathError)
KB_DECLARE_EXCEPTION(EIntError, Exception)
KB_DECLARE_EXCEPTION(EDivByZero, EIntError)
KB_DECLARE_EXCEPTION(EIntOverflow, EIntError)
KB_DECLARE_EXCEPTION(ERangeError, EIntError)
KB_DECLARE_EXCEPTION(EInOutError, Exception)
KB_DECLARE_EXCEPTION(EOutOfMemory, Exception)
KB_DECLARE_EXCEPTION(EInvalidCast, Exception)
KB_DECLARE_EXCEPTION(EInvalidPointer, Exception)
KB_DECLARE_EXCEPTION(EListError, Exception)
KB_DECLARE_EXCEPTION(EStringListError, Exception)
KB_DECLARE_EXCEPTION(EStreamError, Exception)
KB_DECLARE_EXCEPTION(EFOpenError, EStreamError)
KB_DECLARE_EXCEPTION(EFCreateError, EStreamError)
KB_DECLARE_EXCEPTION(EReadError, EStreamError)
KB_DECLARE_EXCEPTION(EWriteError, EStreamError)
KB_DECLARE_EXCEPTION(EComponentError, Exception)
KB_DECLARE_EXCEPTION(EInvalidOperation, Exception)
KB_DECLARE_EXCEPTION(EOutOfResources, Exception)
KB_DECLARE_EXCEPTION(EInvalidGraphic, Exception)
KB_DECLARE_EXCEPTION(EInvalidGraphicOperation, Exception)
KB_DECLARE_EXCEPTION(EPrinter, Exception)
KB_DECLARE_EXCEPTION(EMenuError, Exception)
KB_DECLARE_EXCEPTION(EDatabaseError, Exception)
KB_DECLARE_EXCEPTION(EDBEngineError, EDatabaseError)
