// The playground's address (web/address.mjs): the input packed for a link
// and read back, and the fields of the address.
// Usage: node --test tests/web/
import assert from "node:assert/strict";
import { test } from "node:test";
import { addressOf, fitsInAddress, pack, readAddress, unpack } from "../../web/address.mjs";

// A text that deflate cannot shrink much, long enough to be packed in
// several pieces, whose base64 holds every one of its 64 digits.
function noisyText(length) {
  let text = "";
  for (let seed = 7; text.length < length;) {
    seed = (seed * 48271) % 2147483647;
    text += String.fromCharCode(32 + (seed % 0x2fff));
  }
  return text;
}

test("unpack gives back what pack made, in base64url without padding", async () => {
  for (const text of ["", "p(X)<-q(X)\n\nq(X)\n1\n", "naïve → ✓ 😀\n", noisyText(100000)]) {
    const packed = await pack(text);
    assert.match(packed, /^[A-Za-z0-9_-]*$/);
    assert.equal(await unpack(packed), text, text.slice(0, 20));
  }
});

test("unpack refuses a packing cut short", async () => {
  const packed = await pack(noisyText(2000));
  await assert.rejects(unpack(packed.slice(0, packed.length / 2)));
});

test("fitsInAddress holds a packing to the base64 length of the bytes allowed", () => {
  assert.equal(fitsInAddress(null, 8192), false);
  assert.equal(fitsInAddress("", 8192), true);
  assert.equal(fitsInAddress("x".repeat(10924), 8192), true);
  assert.equal(fitsInAddress("x".repeat(10925), 8192), false);
});

test("addressOf writes the input and the hidden kinds that readAddress reads", () => {
  for (const [packed, hidden, address] of [
    [undefined, [], "#"],
    [null, new Set(["join-kind", "arity"]), "#hide=arity,join-kind"],
    ["a-b_c", [], "#input=a-b_c"],
    ["a-b_c", ["unused"], "#input=a-b_c&hide=unused"],
  ]) {
    assert.equal(addressOf(packed, hidden), address);
    assert.deepEqual(readAddress(address), {
      packed: typeof packed === "string" ? packed : null,
      hidden: [...hidden].sort(),
    });
  }
  assert.deepEqual(readAddress(""), { packed: null, hidden: [] });
});
