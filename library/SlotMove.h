#pragma once
// Moving a photo between two slots of the current album, as a drag in the open book does.
class CVelloraDoc;

struct SlotRef {
    int page = -1;
    int slot = -1;
};

// Whether the slot of the current album holds a photo / can take one (photo page, no photo).
bool SlotHoldsPhoto(const CVelloraDoc& doc, SlotRef ref);
bool SlotIsEmpty(const CVelloraDoc& doc, SlotRef ref);

// Exchanges the photo of `source` with the empty item of `target` in the current album, makes
// the target's page current (without a turn), selects the moved photo there and clears the
// source page's selection and the target page's drop mark. The display-copy worker stays away
// while the slots change. A source without a photo or a target that is not empty changes
// nothing and gives false.
//
// The undo store names its photo by slot: once a photo leaves that slot or another arrives in
// it, Undo would put the kept photo over the wrong one. Such a move therefore forgets the way
// back; a cut photo waiting in the clipboard stays pasteable.
bool MovePhotoToSlot(CVelloraDoc& doc, SlotRef source, SlotRef target);
