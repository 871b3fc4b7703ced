// The playground's address, by which a link shares the page: the input
// packed (raw deflate, in base64url) and the kinds of finding switched off,
// as "#input=PACKED&hide=KIND,KIND".
// This file's external interface is pack, unpack, fitsInAddress, addressOf
// and readAddress; the page, its worker and their tests import them, and
// web/assemble.mjs puts them into the scripts.

// `text` deflated (raw deflate) and written in base64url, without padding.
export async function pack(text) {
  const stream = new Blob([text]).stream().pipeThrough(new CompressionStream("deflate-raw"));
  const bytes = new Uint8Array(await new Response(stream).arrayBuffer());
  let binary = "";
  for (let i = 0; i < bytes.length; i += 0x8000)
    binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return btoa(binary).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
}

// The text that `pack` made `packed` of; throws where `packed` is not one,
// as when a link was cut short.
export async function unpack(packed) {
  const binary = atob(packed.replace(/-/g, "+").replace(/_/g, "/"));
  const bytes = Uint8Array.from(binary, (c) => c.charCodeAt(0));
  const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream("deflate-raw"));
  return new Response(stream).text();
}

// Whether `packed` (a packing, or null for a text not packed) is a packing
// of at most `maxBytes` bytes.
export function fitsInAddress(packed, maxBytes) {
  return packed !== null && packed.length <= Math.ceil(maxBytes / 3) * 4;
}

// The address's part from "#" on for the packed input (a string; anything
// else leaves the input out) and the kinds of finding switched off (an
// iterable of names).
export function addressOf(packed, hidden) {
  const parts = [];
  if (typeof packed === "string") parts.push("input=" + packed);
  const names = [...hidden].sort();
  if (names.length) parts.push("hide=" + names.join(","));
  return "#" + parts.join("&");
}

// What the address's part from "#" on holds: {packed, hidden}, the packed
// input or null, and the names of the kinds of finding switched off.
export function readAddress(hash) {
  const fields = new URLSearchParams(hash.replace(/^#/, ""));
  return {
    packed: fields.get("input") || null,
    hidden: fields.get("hide") ? fields.get("hide").split(",") : [],
  };
}
