// The adaptive splay-tree bit coder of the page store.
#include "report/engine/RepCompress.h"

#include "report/engine/RepError.h"

TRepCompress::TRepCompress(TStream *Stream, TMode Mode)
    : FBitPosition(Mode == cmCompress ? 0 : 7), FCompressing(Mode == cmCompress), FStream(Stream)
{
    // A complete tree: inner nodes 0..255 (0 the root), leaves 256..512. Leaf 512 is never coded, but it makes
    // symbol 255's first code nine bits long, which files depend on.
    for (int i = 1; i <= 512; ++i)
        FUp[i] = Byte((i - 1) / 2);
    for (int j = 0; j <= 255; ++j) {
        FLeft[j] = Word(2 * j + 1);
        FRight[j] = Word(2 * j + 2);
    }
}

TRepCompress::~TRepCompress()
{
    try {
        Flush();
    } catch (...) {
        // Callers that must know call Flush themselves.
    }
}

void TRepCompress::Flush()
{
    if (FCompressing && FBitPosition != 0) {
        FStream->WriteBuffer(&FOutputByte, 1);
        FOutputByte = 0;
        FBitPosition = 0;
    }
}

void TRepCompress::Splay(Byte Symbol)
{
    Word a = Word(Symbol + 256);
    do {
        const Word c = FUp[a];
        if (c == 0) {
            a = c;
        } else {
            const Word d = FUp[c];
            Word b = FLeft[d];
            if (c == b) {
                b = FRight[d];
                FRight[d] = a;
            } else {
                FLeft[d] = a;
            }
            if (FLeft[c] == a)
                FLeft[c] = b;
            else
                FRight[c] = b;
            FUp[a] = Byte(d);
            FUp[b] = Byte(c);
            a = d;
        }
    } while (a != 0);
}

void TRepCompress::Compress(Byte Symbol)
{
    // The path from the leaf up, one bit per step (1 for a right child), emitted root first.
    std::array<bool, 513> bits;
    int count = 0;
    Word a = Word(Symbol + 256);
    do {
        const Word parent = FUp[a];
        bits[count++] = FRight[parent] == a;
        a = parent;
    } while (a != 0);
    while (count > 0) {
        if (bits[--count])
            FOutputByte |= Byte(1u << FBitPosition);
        if (FBitPosition == 7) {
            FStream->WriteBuffer(&FOutputByte, 1);
            FOutputByte = 0;
            FBitPosition = 0;
        } else {
            ++FBitPosition;
        }
    }
    Splay(Symbol);
}

Byte TRepCompress::Expand()
{
    Word a = 0;
    while (a < 256) {
        if (FBitPosition == 7) {
            if (FStream->Read(&FInputByte, 1) != 1)
                throw ERepError(QStringLiteral("Die komprimierten Seitendaten enden zu früh"));
            FBitPosition = 0;
        } else {
            ++FBitPosition;
        }
        a = (FInputByte >> FBitPosition) & 1 ? FRight[a] : FLeft[a];
    }
    const auto symbol = Byte(a - 256);
    Splay(symbol);
    return symbol;
}
