// The adaptive bit coder that can shrink each page of the page store.
#pragma once

#include "platform/classes/Streams.h"
#include "platform/rtl/Types.h"

#include <array>

// Adaptive splay-tree bit coder. Frequently coded symbols move towards the root, so their codes shorten.
class TRepCompress
{
public:
    enum TMode { cmExpand, cmCompress };
    TRepCompress(TStream *Stream, TMode Mode);
    // A compressor writes its pending partial byte (see Flush); a destructor cannot report a failing write.
    ~TRepCompress();
    TRepCompress(const TRepCompress &) = delete;
    TRepCompress &operator=(const TRepCompress &) = delete;

    void Compress(Byte Symbol);
    // Raises ERepError when the stream ends inside a code.
    Byte Expand();
    // Writes the partial last byte, filled up with zero bits, when one is pending.
    void Flush();

private:
    void Splay(Byte Symbol);

    Byte FBitPosition = 0;
    bool FCompressing = false;
    Byte FInputByte = 0;
    std::array<Word, 256> FLeft{};
    std::array<Word, 256> FRight{};
    Byte FOutputByte = 0;
    TStream *FStream = nullptr;
    std::array<Byte, 513> FUp{}; // index 0, the root, has no parent
};
