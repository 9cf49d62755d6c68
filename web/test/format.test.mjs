// The page's small formats, against values written out by hand.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { exactDecimal, hex2, hexBytes, powerOfTen, sameBytes, signed, sizeText, superscript } from '../model/format.js';
import { base85Bytes, base85Text } from '../model/base85.js';

test('sizes in each language', () => {
  for (const [bytes, language, want] of [
    [0, 'en', '0 B'], [999, 'it', '999 B'], [1000, 'en', '1.0 kB'], [1500, 'it', '1,5 kB'],
    [65536, 'en', '65.5 kB'], [402653184, 'en', '402.7 MB'], [402653184, 'it', '402,7 MB'],
    [999949, 'en', '999.9 kB'], [999999, 'en', '1.0 MB'], [5e9, 'it', '5,0 GB'], [2e12, 'en', '2,000.0 GB'],
  ]) {
    assert.equal(sizeText(bytes, language), want, `${bytes} in ${language}`);
  }
});

test('signs, exponents and powers of ten', () => {
  assert.equal(signed(-2147483648), '\u22122147483648');
  assert.equal(signed('-nan'), '\u2212nan');
  assert.equal(signed(5), '5');
  assert.equal(signed(0n), '0');
  assert.equal(superscript(-126), '\u207b\u00b9\u00b2\u2076');
  assert.equal(superscript('31'), '\u00b3\u00b9');
  assert.equal(powerOfTen(3242803968), '3.24 × 10\u2079');
  assert.equal(powerOfTen(1.05e-7), '1.05 × 10\u207b\u2077');
  assert.equal(powerOfTen(12.5), '1.25 × 10\u00b9');
});

test('bytes in hexadecimal', () => {
  assert.equal(hex2(0), '00');
  assert.equal(hex2(0xab), 'AB');
  assert.equal(hexBytes(new Uint8Array([0x43, 0x49, 0x41, 0x4f])), '43 49 41 4F');
  assert.equal(hexBytes([]), '');
  assert.ok(sameBytes(Uint8Array.of(1, 2), Uint8Array.of(1, 2)));
  assert.ok(!sameBytes(Uint8Array.of(1, 2), Uint8Array.of(1, 3)) && !sameBytes(Uint8Array.of(1), Uint8Array.of(1, 0)));
});

test('exact decimals of a mantissa times a power of two', () => {
  for (const [mantissa, power, want] of [
    [1n, 0, '1'], [3n, 4, '48'], [1n, -1, '0.5'], [3n, -2, '0.75'], [0n, -5, '0'],
    [13176795n, -22, '3.1415927410125732421875'],
    // the smallest subnormal float
    [1n, -149, `0.${'0'.repeat(44)}140129846432481707092372958328991613128026194187651577175706828388979108268586060148663818836212158203125`],
    [0xffffffn, 104, '340282346638528859811704183484516925440'],
  ]) {
    assert.equal(exactDecimal(mantissa, power), want, `${mantissa} · 2^${power}`);
  }
});

test('bytes in base 85 and back: four bytes to five digits, a last group of k bytes to k + 1', () => {
  assert.equal(base85Text(Uint8Array.of(0, 0, 0, 0)), '!!!!!');
  assert.equal(base85Text(Uint8Array.of(255, 255, 255, 255)), '|?_2!');
  assert.equal(base85Text(Uint8Array.of(255)), '{{');
  for (let length = 0; length <= 9; length++) {
    for (const fill of [0, 255, -1]) {
      const bytes = Uint8Array.from({ length }, (_, i) => (fill < 0 ? (i * 97 + 13) & 255 : fill));
      const text = base85Text(bytes);
      assert.equal(text.length, length + Math.ceil(length / 4));
      assert.ok(!/[<>&"'`\\$%]/.test(text), text);
      assert.deepEqual(base85Bytes(text), bytes, `${length} bytes of ${fill}`);
    }
  }
  for (const wrong of ['!!!!!a', '!!<!!', '~~~~~', '!!!!é']) assert.equal(base85Bytes(wrong), null, wrong);
});
