#pragma once
// The life of a string slot: finding one for a new string, freeing one that
// nobody holds, emptying one, and the two-point string of a section line.
//
// A user that keeps working with a string (a section, the drive-through, a
// read in progress) holds its slot: a held slot is never released, so it is
// never handed out to another string while someone uses it. With every slot
// held, no slot can be had.
namespace STRINGs {

// A slot for a new string, marked in use with an empty name; the lowest free
// slot, else one freed by releaseString; -1 when none can be had.
int allocateString();
// Frees the next slot in cyclic order that nobody holds; false when all are held.
bool releaseString();
// Empties the slot (a negative slot does nothing).
void clearString(int slot);
// Holds and lets go of a slot (its use count).
void holdString(int slot);
void letGoString(int slot);

// A straight string from the first point to the second, starting at the
// chainage; its length is the ground length (plan distance divided by the
// string scale factor). The flag has no effect. False when no slot can be had.
bool createStringFromPoints(double e1, double n1, double e2, double n2, int& slot, double radius, bool unused,
                            double startChainage);

// Holds a slot for its lifetime; with `clearAfter`, a temporary string (a
// section line) is also emptied when the holder ends.
class HeldString {
public:
    explicit HeldString(int slot, bool clearAfter = false);
    ~HeldString();
    HeldString(const HeldString&) = delete;
    HeldString& operator=(const HeldString&) = delete;
    int slot() const { return slot_; }

private:
    int slot_;
    bool clearAfter_;
};

}  // namespace STRINGs
