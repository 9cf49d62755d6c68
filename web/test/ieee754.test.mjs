// Reals taken apart, against values worked out by hand (binary32 is held to
// the programs' own output by the layout's tests, and the writer's reals to
// the C library by its own).
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { BINARY32, BINARY64, exactText, fields, fixedSix, unbiased } from '../model/ieee754.js';

test('what a real is, and the power its exponent field stands for', () => {
  for (const [bits, format, kind, power] of [
    [0x3f800000n, BINARY32, 'normal', 0], [0x80000000n, BINARY32, 'zero', -126], [1n, BINARY32, 'subnormal', -126],
    [0x7f800000n, BINARY32, 'infinity', null], [0xffc00001n, BINARY32, 'nan', null],
    [0x4048f5c3n, BINARY32, 'normal', 1],
    [0x3ff0000000000000n, BINARY64, 'normal', 0], [0x8000000000000000n, BINARY64, 'zero', -1022],
    [0x000fffffffffffffn, BINARY64, 'subnormal', -1022], [0xfff0000000000000n, BINARY64, 'infinity', null],
    [0x7ff8000000000000n, BINARY64, 'nan', null],
  ]) {
    const f = fields(bits, format);
    assert.equal(f.kind, kind, bits.toString(16));
    assert.equal(unbiased(f), power, bits.toString(16));
  }
  assert.deepEqual(fields(0xc1480000n, BINARY32), { sign: 1, exponent: 130, fraction: 0x480000n, kind: 'normal', bias: 127 });
});

test('the exact value held, and %lf of it', () => {
  assert.equal(exactText(0xc1480000n, BINARY32), '-12.5');
  assert.equal(exactText(0x80000000n, BINARY32), '-0');
  assert.equal(exactText(0x7f800000n, BINARY32), null);
  assert.equal(exactText(0x3fb999999999999an, BINARY64), '0.1000000000000000055511151231257827021181583404541015625');
  assert.equal(exactText(1n, BINARY64), `0.${'0'.repeat(323)}4940656458412465441765687928682213723650598026143247644255856825006755072702087518652998363616359923797965646954457177309266567103559397963987747960107818781263007131903114045278458171678489821036887186360569987307230500063874091535649843873124733972731696151400317153853980741262385655911710266585566867681870395603106249319452715914924553293054565444011274801297099995419319894090804165633245247571478690147267801593552386115501348035264934720193790268107107491703332226844753335720832431936092382893458368060106011506169809753078342277318329247904982524730776375927247874656084778203734469699533647017972677717585125660551199131504891101451037862738167250955837389733598993664809941164205702637090279242767544565229087538682506419718265533447265625`);
  for (const [bits, format, want] of [
    [0xc1480000n, BINARY32, '-12.500000'], [0x3c000000, BINARY32, '0.007812'], [0x3c000001, BINARY32, '0.007813'],
    [0x80000000, BINARY32, '-0.000000'], [0xff800000, BINARY32, '-inf'], [0x7fc00000, BINARY32, 'nan'],
    [0x4f4f4944, BINARY32, '3477685248.000000'],
    [0x400921fb54442d18n, BINARY64, '3.141593'], [0x3fe0000000000000n, BINARY64, '0.500000'],
    [0x3eb0c6f7a0b5ed8dn, BINARY64, '0.000001'], [0x3ea0c6f7a0b5ed8dn, BINARY64, '0.000000'],
  ]) {
    assert.equal(fixedSix(bits, format), want, bits.toString(16));
  }
});
