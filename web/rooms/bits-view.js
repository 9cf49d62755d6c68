// The bits of a value as the page draws them, in the writer and in the
// explanation of an item: each byte in the file's order, then the value's
// bits from the most significant, coloured by field, each a button that
// flips it (the arrows, Home and End move between them); and the same
// bytes read as each C type.
import { hex2, signed } from '../model/format.js';
import { fixedSix } from '../model/ieee754.js';
import { TYPES } from '../model/c-constants.js';
import { bitsOf, flipBit, valueText } from '../model/writer.js';

const FIELD_TEXTS = { sign: 'writerFieldSign', exponent: 'writerFieldExponent', fraction: 'writerFieldFraction',
  value: 'writerFieldValue' };

// bytes as typeName's bits: a group of buttons; onFlip(i, flipped) is told
// of a press on bit i of the picture (0: the most significant), with the
// bytes as that bit flipped makes them. say: the page's words.
export function bitsPicture(bytes, typeName, say, onFlip) {
  const all = bitsOf(bytes, typeName);
  const box = document.createElement('div');
  box.className = 'bit-row';
  box.setAttribute('role', 'group');
  box.setAttribute('aria-label', say('writerBitsLabel'));
  const count = all.length;
  const go = (to) => {
    const target = box.querySelector(`[data-bit="${Math.max(0, Math.min(count - 1, to))}"]`);
    for (const other of box.querySelectorAll('.bit')) other.tabIndex = -1;
    target.tabIndex = 0;
    target.focus();
  };
  all.forEach(({ bit, field }, i) => {
    if (i % 8 === 0) {
      const n = (count - i) / 8 - 1;
      const byte = document.createElement('span');
      byte.className = 'byte-label';
      byte.textContent = say('writerByte', { n, hex: hex2(bytes[n]) });
      box.append(byte);
    }
    const element = document.createElement('button');
    element.type = 'button';
    element.textContent = String(bit);
    element.setAttribute('aria-label', say('writerBitLabel', { n: count - 1 - i, field: say(FIELD_TEXTS[field]), bit }));
    element.className = `bit field-${field}`;
    element.dataset.bit = String(i);
    element.tabIndex = i === 0 ? 0 : -1;
    element.addEventListener('click', () => onFlip(i, flipBit(bytes, i)));
    element.addEventListener('keydown', (event) => {
      const to = { ArrowLeft: i - 1, ArrowRight: i + 1, Home: 0, End: count - 1 }[event.key];
      if (to === undefined) return;
      event.preventDefault();
      go(to);
    });
    box.append(element);
  });
  return box;
}

// The bit (or the step to the next value down or up) that had the focus in
// root, to give it back once root is drawn anew: restore() after the
// drawing.
export function keepBitFocus(root) {
  const active = root.contains(document.activeElement) ? document.activeElement : null;
  const bit = active?.dataset.bit;
  const step = active?.dataset.step;
  return () => {
    if (step !== undefined) {
      root.querySelector(`[data-step="${step}"]`)?.focus();
      return;
    }
    if (bit === undefined) return;
    const element = root.querySelector(`[data-bit="${bit}"]`);
    if (!element) return;
    for (const other of root.querySelectorAll('.bit')) other.tabIndex = -1;
    element.tabIndex = 0;
    element.focus();
  };
}

// A real as printf's %lf writes it, and beside it, where that is another
// text, the shortest that reads back as the same bits (the one to type).
function realReading(bits, type, shortest, say) {
  const printed = fixedSix(bits, type);
  if (Number(printed) === Number(shortest) || !/\d/.test(printed)) return signed(printed);
  return say('writerReadingReal', { printed: signed(printed), shortest: signed(shortest) });
}

// The bytes read as each C type that fits them, every reading at once; rows
// ([name, text]) go first, where given; caption: the key of its title.
export function readingsTable(bytes, say, rows = [], caption = 'writerReadings') {
  const table = document.createElement('table');
  table.className = 'readings';
  table.createCaption().textContent = say(caption);
  const row = (name, text) => {
    const tr = table.insertRow();
    const th = document.createElement('th');
    th.scope = 'row';
    th.textContent = name;
    tr.append(th);
    tr.insertCell().textContent = text;
  };
  for (const [name, text] of rows) row(name, text);
  for (const type of TYPES.filter((t) => t.kind !== 'string' && t.size <= bytes.length && bytes.length % t.size === 0)) {
    const values = [];
    for (let at = 0; at < bytes.length; at += type.size) {
      const { text, bits } = valueText(bytes.subarray(at, at + type.size), type.name);
      values.push(type.kind === 'real' ? realReading(bits, type, text, say) : signed(text));
    }
    row(type.name, values.join(', '));
  }
  return table;
}
