// The bits of the writer's value chosen (#writer-bits): where its bytes lie
// in the file, what it holds (a real exactly, with its rounding error),
// its neighbours a press away, each bit a button that flips it, its fields
// in words and its bytes read as each C type. A flip or a step rewrites the
// value's text in its row.
import { neighbours, shortestText, typeOf } from '../model/c-constants.js';
import { hexBytes, powerOfTen, signed, superscript } from '../model/format.js';
import { fields as realFields, unbiased } from '../model/ieee754.js';
import { readRow, realFacts, valueBytes, valueText } from '../model/writer.js';
import { bitsPicture, keepBitFocus, readingsTable } from './bits-view.js';
import { button } from './dom.js';

const KIND_TEXTS = { zero: 'writerKindZero', subnormal: 'writerKindSubnormal', normal: 'writerKindNormal',
  infinity: 'writerKindInfinity', nan: 'writerKindNan' };

// bits: the element. state: the room's { rows, chosen }; language: the
// page's; readOf(row): a row as read; setText(row, text): a row's text
// set (then changed() and update() of the room); tell(text): said under
// the buttons.
export function createWriterBits(bits, { state, language, readOf, setText, tell }) {
  const { say } = language;
  let shownBits = null; // the bits drawn: { id, value, bytes, type }
  let drawnBits = ''; // what the bits drawn show

  // The bits of the value chosen, as written (writeFile of the rows).
  function draw(written) {
    const { rows, chosen } = state;
    const row = rows.find((r) => r.id === chosen.id);
    const read = row && written.read[rows.indexOf(row)];
    const value = read?.values?.[chosen.value];
    const type = row && typeOf(row.type);
    if (!value || type.kind === 'string') {
      bits.hidden = true;
      shownBits = null;
      drawnBits = '';
      return;
    }
    const bytes = valueBytes(read, chosen.value);
    shownBits = { id: row.id, value: chosen.value, bytes, type: row.type };
    const n = rows.indexOf(row) + 1;
    // (where a row before has an error, the offset is not known)
    const before = written.read.slice(0, n - 1);
    const offset = before.some((r) => r.error) ? null
      : before.reduce((sum, r) => sum + r.bytes.length, 0) + chosen.value * type.size;
    // (drawn anew only where what it shows changed: its buttons stay put
    // under a press, and keep the focus)
    const key = [n, value.text, hexBytes(bytes), row.type, offset, language.code].join('\u0000');
    if (key === drawnBits) return;
    drawnBits = key;
    const parts = [];
    const heading = document.createElement('h3');
    heading.textContent = say('writerBitsTitle', { text: value.text, type: type.name, n });
    parts.push(heading);
    const facts = document.createElement('p');
    facts.textContent = [
      offset === null ? say('writerInFileSomewhere', { bytes: hexBytes(bytes), count: bytes.length })
        : say('writerInFile', { bytes: hexBytes(bytes), offset, count: bytes.length }),
      type.kind === 'integer' ? say('writerRange', { type: type.name, min: signed(type.min), max: signed(type.max),
        bits: type.size * 8 }) : '',
      type.kind === 'real' ? realNote(value, type) : '',
    ].filter(Boolean).join(' ');
    parts.push(facts);
    if (type.kind === 'real') parts.push(steps(value, type));
    parts.push(bitsPicture(bytes, row.type, say, flip), fieldsText(value, bytes, type), readingsTable(bytes, say));
    const restore = keepBitFocus(bits);
    bits.replaceChildren(...parts);
    bits.hidden = false;
    restore();
  }

  function realNote(value, type) {
    const facts = realFacts(type.name, value.text);
    if (facts.note === 'infinity') return say('writerInfinity', { type: type.name });
    if (facts.note === 'zero') return say('writerZero', { type: type.name });
    if (facts.note === 'nan') return say('writerNan');
    const { kind } = realFields(value.bits, type);
    if (kind === 'infinity') return say('writerIsInfinity');
    // (an exact value of many digits, with its order of magnitude)
    const digits = facts.held.replace(/[-.]/g, '').replace(/^0+/, '').length;
    const about = digits > 25 ? say('writerHeldAbout', { approx: powerOfTen(Number(facts.held)) }) : '';
    const held = say('writerHolds', { type: type.name, held: signed(facts.held) }) + about;
    const error = facts.error ? say('writerError', { error: errorSize(facts.error) }) : say('writerExact');
    return `${held}${error}${kind === 'subnormal' ? ` ${say('writerSubnormal', { type: type.name })}` : ''}`;
  }

  // A rounding error, [significand, power of ten]: plainly from 0.001 to
  // 1000, else in powers of ten.
  function errorSize([significand, power]) {
    if (power < -3 || power > 2) return `${significand} × 10${superscript(power)}`;
    return String(Number(`${significand}e${power}`));
  }

  // One unit in the last place down and up, a press away.
  function steps(value, type) {
    const { down, up } = neighbours(value.bits, type);
    const line = document.createElement('p');
    line.className = 'steps';
    for (const [bitsThere, key, way] of [[down, 'writerStepDown', 'down'], [up, 'writerStepUp', 'up']]) {
      if (bitsThere === null) continue;
      const text = shortestText(bitsThere, type);
      const step = button(say(key, { value: text, type: type.name }), null, () => stepValue(way));
      step.dataset.step = key;
      line.append(step, ' ');
    }
    return line;
  }

  function fieldsText(value, bytes, type) {
    const p = document.createElement('p');
    if (type.kind === 'real') {
      const fields = realFields(value.bits, type);
      const { sign, exponent, fraction, kind, bias } = fields;
      const power = unbiased(fields);
      // (a zero's and a subnormal's exponent is the least; an infinity's
      // and a NaN's field, all ones, stands for no power at all)
      const key = kind === 'normal' ? 'writerFields' : power === null ? 'writerFieldsSpecial' : 'writerFieldsLeast';
      p.textContent = say(key, {
        sign, exponent, bias, power: power === null ? '' : superscript(power),
        fraction: fraction.toString(2).padStart(type.precision - 1, '0'), kind: say(KIND_TEXTS[kind]),
      });
    } else {
      p.textContent = type.min < 0n ? say('writerSignBit', { sign: bytes[bytes.length - 1] >> 7 })
        : say('writerNoSignBit');
    }
    return p;
  }

  // The chosen value one step down or up, from what its row holds now (a
  // second press may come before the steps are drawn anew).
  function stepValue(way) {
    const row = state.rows.find((r) => r.id === shownBits?.id);
    const value = row && readOf(row).values?.[shownBits.value];
    if (!value) return;
    const type = typeOf(row.type);
    const next = neighbours(value.bits, type)[way];
    if (next !== null) setValue(shortestText(next, type));
  }

  // The chosen value's text replaced by text, in its row.
  function setValue(text) {
    const row = state.rows.find((r) => r.id === shownBits?.id);
    if (!row) return;
    const value = readOf(row).values[shownBits.value];
    setText(row, row.text.slice(0, value.at) + text + row.text.slice(value.at + value.text.length));
  }

  function flip(i, flipped) {
    if (!shownBits) return;
    const { text } = valueText(flipped, shownBits.type);
    // (a NaN of its own has no constant in C that gives it)
    const again = readRow({ type: shownBits.type, text });
    if (again.error || hexBytes(again.bytes) !== hexBytes(flipped)) {
      tell(say('writerNoConstant', { bytes: hexBytes(flipped) }));
      return;
    }
    tell('');
    setValue(text);
  }

  return { draw };
}
